#!/usr/bin/python3
"""Builds the translations database from the text table.

Usage: make_translations.py TEXTS.tsv OUTPUT.db

The table has one row per text id: the id, the text in English, Italian,
French, German and Spanish, and a note on where the text is used. Every text
is written in all five languages: a row with an empty one is refused, and a
row whose five texts are the same is warned about (a text left untranslated)
unless it reads the same in every language by nature (SAME_EVERYWHERE). The
database gets one table, Texts, with the id and the five language columns in
that order (the program reads the languages by column position).
"""

import os
import sqlite3
import sys

LANGUAGES = ("ENG", "ITA", "FRA", "DEU", "ESP")

# Texts that read the same in every language: the names of the languages in their own
# language, names of services and protocols, and the clock's field headings.
SAME_EVERYWHERE = frozenset({
    "English", "Italiano", "Français", "Deutsch", "Español",
    "SMS", "GSM", "FTP", "SMTP", "Auto", "AUTOSET OK",
    "MM", "hh", "mm", "ss",
})
COLUMNS = 1 + len(LANGUAGES) + 1


def unescape(text, where):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        if i + 1 >= len(text):
            raise ValueError(f"{where}: lone backslash at the end of a text")
        nxt = text[i + 1]
        if nxt == "n":
            out.append("\n")
        elif nxt == "t":
            out.append("\t")
        elif nxt == "\\":
            out.append("\\")
        else:
            raise ValueError(f"{where}: unknown escape \\{nxt}")
        i += 2
    return "".join(out)


def read_table(path, warnings=None):
    rows = {}
    header_seen = False
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, start=1):
            line = line.rstrip("\n").rstrip("\r")
            where = f"{path}:{number}"
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.split("\t")
            if not header_seen:
                if fields[:1 + len(LANGUAGES)] != ["ID", *LANGUAGES]:
                    raise ValueError(f"{where}: the first row must be the header")
                header_seen = True
                continue
            if len(fields) != COLUMNS:
                raise ValueError(f"{where}: {len(fields)} fields instead of {COLUMNS}")
            if not fields[0].isdigit():
                raise ValueError(f"{where}: the id is not a whole number")
            text_id = int(fields[0])
            if not 1 <= text_id <= 32767:
                raise ValueError(f"{where}: id {text_id} outside 1 to 32767")
            if text_id in rows:
                raise ValueError(f"{where}: id {text_id} appears twice")
            texts = [unescape(t, where) for t in fields[1:1 + len(LANGUAGES)]]
            for language, text in zip(LANGUAGES, texts):
                if not text.strip():
                    raise ValueError(f"{where}: id {text_id} has no {language} text")
            if len(set(texts)) == 1 and texts[0].strip() not in SAME_EVERYWHERE:
                if warnings is not None:
                    warnings.append(f"{where}: id {text_id} is the same in all five "
                                    f"languages: {texts[0]!r}")
            rows[text_id] = texts
    if not header_seen:
        raise ValueError(f"{path}: no header row")
    return rows


def write_database(rows, path):
    temporary = path + ".tmp"
    if os.path.exists(temporary):
        os.remove(temporary)
    db = sqlite3.connect(temporary)
    try:
        columns = ", ".join(f"{name} TEXT" for name in LANGUAGES)
        db.execute(f"CREATE TABLE Texts (ID INTEGER PRIMARY KEY, {columns})")
        marks = ", ".join("?" * (1 + len(LANGUAGES)))
        db.executemany(f"INSERT INTO Texts VALUES ({marks})",
                       ([text_id, *texts] for text_id, texts in sorted(rows.items())))
        db.commit()
    finally:
        db.close()
    os.replace(temporary, path)


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    warnings = []
    try:
        rows = read_table(argv[1], warnings)
    except (OSError, ValueError) as error:
        print(f"make_translations: {error}", file=sys.stderr)
        return 1
    for warning in warnings:
        print(f"make_translations: warning: {warning}", file=sys.stderr)
    write_database(rows, argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
