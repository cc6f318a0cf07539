/* Plain C references of the two data-log exports: the same records of the same SQLite file,
 * written with nothing but sqlite3, stdio and libxlsxwriter, so that the exports' cost can be
 * read against the least that the same work takes.
 *   text:     the fixed-column lines (date, time, values; "Null" for no value), CR LF, into a
 *             temporary file that is synced and renamed over the target; the date as pelm writes
 *             it under the bench's fixed locale, US English: the short date "M/d/yyyy"
 *   workbook: a caption row, then per record the date "MM-DD-YYYY" and the time as texts and
 *             each value as a number with its decimals, in constant-memory mode */
#include "datalog_export_reference.h"

#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>
#include <xlsxwriter.h>

enum { COLUMN_WIDTH = 20, MAX_LINE = 4096, MAX_DECIMALS = 6 };

static sqlite3_stmt* select_period(sqlite3** db, const char* db_path, long long from_ms,
                                   long long to_ms) {
    sqlite3_stmt* stmt = NULL;
    if (sqlite3_open_v2(db_path, db, SQLITE_OPEN_READONLY, NULL) != SQLITE_OK) {
        return NULL;
    }
    if (sqlite3_prepare_v2(*db,
                           "SELECT * FROM DataLog WHERE Date >= ? AND Date <= ? "
                           "ORDER BY Date, Time",
                           -1, &stmt, NULL) != SQLITE_OK) {
        return NULL;
    }
    sqlite3_bind_int64(stmt, 1, from_ms);
    sqlite3_bind_int64(stmt, 2, to_ms);
    return stmt;
}

static void local_day(long long ms, struct tm* day) {
    const time_t seconds = (time_t)(ms / 1000);
    localtime_r(&seconds, day);
}

/* Appends cell c (from 1) to the line at its column, ending the line first when it has passed
 * the column's start. */
static size_t put_cell(char* out, size_t used, size_t* line_start, int c, const char* text) {
    if (c > 1) {
        const size_t before = (size_t)(COLUMN_WIDTH * (c - 1) - 1);
        size_t length = used - *line_start;
        if (length > before) {
            out[used++] = '\r';
            out[used++] = '\n';
            *line_start = used;
            length = 0;
        }
        memset(out + used, ' ', before - length);
        used += before - length;
    }
    const size_t n = strlen(text);
    memcpy(out + used, text, n);
    return used + n;
}

long long reference_text_export(const char* db_path, const char* path, long long from_ms,
                                long long to_ms, int items, const char* const* captions) {
    sqlite3* db = NULL;
    sqlite3_stmt* stmt = select_period(&db, db_path, from_ms, to_ms);
    char temporary[4096];
    snprintf(temporary, sizeof temporary, "%s.tmp", path);
    FILE* out = stmt != NULL ? fopen(temporary, "wb") : NULL;
    long long rows = -1;
    if (out != NULL) {
        static char buffer[1 << 16];
        setvbuf(out, buffer, _IOFBF, sizeof buffer);
        char line[MAX_LINE];
        size_t line_start = 0;
        size_t used = 0;
        for (int c = 1; c <= items + 2; ++c) {
            used = put_cell(line, used, &line_start, c, captions[c - 1]);
        }
        memcpy(line + used, "\r\n", 2);
        fwrite(line, 1, used + 2, out);
        rows = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            struct tm day;
            char date[48];
            local_day(sqlite3_column_int64(stmt, 1), &day);
            snprintf(date, sizeof date, "%d/%d/%04d", day.tm_mon + 1, day.tm_mday,
                     day.tm_year + 1900);
            line_start = 0;
            used = put_cell(line, 0, &line_start, 1, date);
            used = put_cell(line, used, &line_start, 2, (const char*)sqlite3_column_text(stmt, 2));
            for (int k = 1; k <= items; ++k) {
                const unsigned char* value = sqlite3_column_text(stmt, k + 2);
                used = put_cell(line, used, &line_start, k + 2,
                                value != NULL ? (const char*)value : "Null");
            }
            memcpy(line + used, "\r\n", 2);
            fwrite(line, 1, used + 2, out);
            ++rows;
        }
        const int written = fflush(out) == 0 && fsync(fileno(out)) == 0;
        if (fclose(out) != 0 || !written || rename(temporary, path) != 0) {
            remove(temporary);
            rows = -1;
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

/* The decimals of a number text ("2.50" has 2); -1 when the text is not a plain number. */
static int number_decimals(const char* text, double* value) {
    char* end = NULL;
    *value = strtod(text, &end);
    if (end == text || *end != '\0') {
        return -1;
    }
    const char* point = strchr(text, '.');
    const int decimals = point != NULL ? (int)(end - point - 1) : 0;
    return decimals <= MAX_DECIMALS ? decimals : MAX_DECIMALS;
}

long long reference_xlsx_export(const char* db_path, const char* path, const char* temp_dir,
                                long long from_ms, long long to_ms, int items,
                                const char* const* captions) {
    sqlite3* db = NULL;
    sqlite3_stmt* stmt = select_period(&db, db_path, from_ms, to_ms);
    lxw_workbook_options options = {.constant_memory = LXW_TRUE, .tmpdir = (char*)temp_dir};
    lxw_workbook* book = stmt != NULL ? workbook_new_opt(path, &options) : NULL;
    long long rows = -1;
    if (book != NULL) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, NULL);
        lxw_format* formats[MAX_DECIMALS + 1];
        static const char* patterns[MAX_DECIMALS + 1] = {"0",      "0.0",     "0.00",    "0.000",
                                                         "0.0000", "0.00000", "0.000000"};
        for (int d = 0; d <= MAX_DECIMALS; ++d) {
            formats[d] = workbook_add_format(book);
            format_set_num_format(formats[d], patterns[d]);
        }
        for (int c = 0; c < items + 2; ++c) {
            worksheet_write_string(sheet, 0, (lxw_col_t)c, captions[c], NULL);
        }
        lxw_row_t row = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ++row;
            struct tm day;
            char date[48];
            local_day(sqlite3_column_int64(stmt, 1), &day);
            snprintf(date, sizeof date, "%02d-%02d-%04d", day.tm_mon + 1, day.tm_mday,
                     day.tm_year + 1900);
            worksheet_write_string(sheet, row, 0, date, NULL);
            worksheet_write_string(sheet, row, 1, (const char*)sqlite3_column_text(stmt, 2), NULL);
            for (int k = 1; k <= items; ++k) {
                const char* text = (const char*)sqlite3_column_text(stmt, k + 2);
                if (text == NULL || *text == '\0') {
                    continue;
                }
                double value = 0;
                const int decimals = number_decimals(text, &value);
                if (decimals < 0) {
                    worksheet_write_string(sheet, row, (lxw_col_t)(k + 1), text, NULL);
                } else {
                    worksheet_write_number(sheet, row, (lxw_col_t)(k + 1), value,
                                           formats[decimals]);
                }
            }
        }
        rows = workbook_close(book) == LXW_NO_ERROR ? (long long)row : -1;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}
