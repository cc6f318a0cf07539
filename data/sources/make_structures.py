#!/usr/bin/python3
"""Writes the structure files shipped for the simulated Tarv and Nesk controllers
(data/Setup/ParStr_<model>_<revision>.dat) and the same trees as tables for the
simulators (tests/sim/SimStructureTables.cpp). Run it from the repository root after
changing a tree below; both outputs are kept in the repository."""

import os
import sys

# Structure languages: English, Italian, French, Spanish, Portuguese, German, Polish,
# Czech, Russian, Custom (the custom language repeats English).
CODEPAGES = ["cp1252"] * 6 + ["cp1250", "cp1250", "cp1251", "cp1252"]


def names(en, it, fr, es, pt, de, pl, cs, ru):
    return [en, it, fr, es, pt, de, pl, cs, ru, en]


def same(text):
    return [text] * 10


N = {
    "setpoint": names("Set-point", "Set-point", "Consigne", "Consigna", "Setpoint", "Sollwert",
                      "Nastawa", "Nastavení", "Уставка"),
    "cosphi": names("Cos phi set-point", "Cos fi desiderato", "Cos phi consigne",
                    "Cos fi deseado", "Cos fi desejado", "Cos phi Sollwert", "Zadany cos fi",
                    "Požadovaný cos fí", "Заданный cos фи"),
    "reconnect": names("Reconnection time", "Tempo riconnessione", "Délai reconnexion",
                       "Tiempo reconexión", "Tempo religação", "Wiederzuschaltzeit",
                       "Czas ponownego zał.", "Doba opětov. připoj.", "Время повт. вкл."),
    "capcos": names("Capacitive cos phi", "Cos fi capacitivo", "Cos phi capacitif",
                    "Cos fi capacitivo", "Cos fi capacitivo", "Cos phi kapazitiv",
                    "Cos fi pojemnościowy", "Kapacitní cos fí", "Емкостный cos фи"),
    "sensitivity": names("Sensitivity", "Sensibilità", "Sensibilité", "Sensibilidad",
                         "Sensibilidade", "Empfindlichkeit", "Czułość", "Citlivost",
                         "Чувствительность"),
    "measure": names("Measure", "Misura", "Mesure", "Medida", "Medição", "Messung", "Pomiar",
                     "Měření", "Измерение"),
    "ctprimary": names("CT primary", "Primario TA", "Primaire TC", "Primario TI", "Primário TC",
                       "Wandler primär", "Przekładnik pierw.", "Primár MTP",
                       "Первичный ток ТТ"),
    "ctsecondary": names("CT secondary", "Secondario TA", "Secondaire TC", "Secundario TI",
                         "Secundário TC", "Wandler sekundär", "Przekładnik wtórny",
                         "Sekundár MTP", "Вторичный ток ТТ"),
    "currentphase": names("Current phase", "Fase corrente", "Phase courant", "Fase corriente",
                          "Fase corrente", "Stromphase", "Faza prądu", "Fáze proudu",
                          "Фаза тока"),
    "voltagephases": names("Voltage phases", "Fasi tensione", "Phases tension",
                           "Fases tensión", "Fases tensão", "Spannungsphasen", "Fazy napięcia",
                           "Fáze napětí", "Фазы напряжения"),
    "frequency": names("Frequency", "Frequenza", "Fréquence", "Frecuencia", "Frequência",
                       "Frequenz", "Częstotliwość", "Frekvence", "Частота"),
    "discharge": names("Discharge time", "Tempo di scarica", "Temps de décharge",
                       "Tiempo de descarga", "Tempo de descarga", "Entladezeit",
                       "Czas rozładowania", "Doba vybití", "Время разряда"),
    "steppower": names("Base step power", "Potenza gradino base", "Puissance gradin",
                       "Potencia escalón", "Potência escalão", "Stufenleistung",
                       "Moc stopnia bazowego", "Výkon základ. stupně", "Мощность ступени"),
    "ratedvoltage": names("Rated voltage", "Tensione nominale", "Tension nominale",
                          "Tensión nominal", "Tensão nominal", "Nennspannung",
                          "Napięcie znamionowe", "Jmenovité napětí", "Номинальное напр."),
    "steps": names("Steps", "Gradini", "Gradins", "Escalones", "Escalões", "Stufen", "Stopnie",
                   "Stupně", "Ступени"),
    "stepweight": names("Step weight", "Peso gradino", "Poids gradin", "Peso escalón",
                        "Peso escalão", "Stufengewicht", "Waga stopnia", "Váha stupně",
                        "Вес ступени"),
    "stepmode": names("Step mode", "Modo gradino", "Mode gradin", "Modo escalón", "Modo escalão",
                      "Stufenmodus", "Tryb stopnia", "Režim stupně", "Режим ступени"),
    "auto": names("Auto", "Automatico", "Auto", "Automático", "Automático", "Automatik",
                  "Automat.", "Automat", "Авто"),
    "on": names("On", "Inserito", "Enclenché", "Conectado", "Ligado", "Ein", "Załączony",
                "Zapnuto", "Включен"),
    "off": names("Off", "Disinserito", "Déclenché", "Desconectado", "Desligado", "Aus",
                 "Wyłączony", "Vypnuto", "Отключен"),
    "alarms": names("Alarms", "Allarmi", "Alarmes", "Alarmas", "Alarmes", "Alarme", "Alarmy",
                    "Alarmy", "Аварии"),
    "alarmenable": names("Alarm enable", "Abilita allarme", "Alarme active", "Alarma activa",
                         "Alarme ativo", "Alarm aktiv", "Alarm aktywny", "Alarm aktivní",
                         "Авария вкл."),
    "threshold": names("Threshold", "Soglia", "Seuil", "Umbral", "Limiar", "Schwelle", "Próg",
                       "Práh", "Порог"),
    "alarmdelay": names("Alarm delay", "Ritardo allarme", "Retard alarme", "Retardo alarma",
                        "Atraso alarme", "Alarmverzögerung", "Opóźnienie alarmu",
                        "Zpoždění alarmu", "Задержка аварии"),
    "comms": names("Communication", "Comunicazione", "Communication", "Comunicación",
                   "Comunicação", "Kommunikation", "Komunikacja", "Komunikace", "Связь"),
    "address": names("Address", "Indirizzo", "Adresse", "Dirección", "Endereço", "Adresse",
                     "Adres", "Adresa", "Адрес"),
    "baud": names("Baud rate", "Velocità", "Débit", "Velocidad", "Velocidade", "Baudrate",
                  "Prędkość", "Rychlost", "Скорость"),
    "ip": names("IP address", "Indirizzo IP", "Adresse IP", "Dirección IP", "Endereço IP",
                "IP-Adresse", "Adres IP", "IP adresa", "IP-адрес"),
    "devicename": names("Device name", "Nome apparecchio", "Nom appareil", "Nombre equipo",
                        "Nome equipamento", "Gerätename", "Nazwa urządzenia",
                        "Název přístroje", "Имя прибора"),
    "sitecode": names("Site code", "Codice sito", "Code site", "Código sitio", "Código local",
                      "Standortcode", "Kod obiektu", "Kód místa", "Код объекта"),
    "note": names("Note", "Nota", "Note", "Nota", "Nota", "Notiz", "Notatka", "Poznámka",
                  "Примечание"),
    "service": names("Service", "Assistenza", "Service", "Servicio", "Assistência", "Service",
                     "Serwis", "Servis", "Сервис"),
    "counterreset": names("Counter reset", "Azzera contatori", "RAZ compteurs",
                          "Borrar contadores", "Zerar contadores", "Zähler löschen",
                          "Zeruj liczniki", "Nulovat čítače", "Сброс счетчиков"),
    "no": names("No", "No", "Non", "No", "Não", "Nein", "Nie", "Ne", "Нет"),
    "yes": names("Yes", "Sì", "Oui", "Sí", "Sim", "Ja", "Tak", "Ano", "Да"),
    "serviceinterval": names("Service interval", "Intervallo assist.", "Intervalle service",
                             "Intervalo servicio", "Intervalo serviço", "Wartungsintervall",
                             "Okres serwisowy", "Servisní interval", "Интервал сервиса"),
    "factorytest": names("Factory test", "Collaudo", "Test usine", "Prueba fábrica",
                         "Teste fábrica", "Werksprüfung", "Test fabryczny", "Tovární test",
                         "Заводской тест"),
    "base": names("Base", "Base", "Base", "Base", "Base", "Basis", "Podstawowe", "Základní",
                  "Основные"),
    "advanced": names("Advanced", "Avanzate", "Avancés", "Avanzados", "Avançados", "Erweitert",
                      "Zaawansowane", "Rozšířené", "Расширенные"),
    "accesscode1": names("Access code 1", "Codice accesso 1", "Code accès 1", "Código acceso 1",
                         "Código acesso 1", "Zugangscode 1", "Kod dostępu 1",
                         "Přístupový kód 1", "Код доступа 1"),
    "accesscode2": names("Access code 2", "Codice accesso 2", "Code accès 2", "Código acceso 2",
                         "Código acesso 2", "Zugangscode 2", "Kod dostępu 2",
                         "Přístupový kód 2", "Код доступа 2"),
    "vtprimary": names("VT primary", "Primario TV", "Primaire TT", "Primario TT",
                       "Primário TP", "Spannungswandler pr.", "Przekładnik nap. p.",
                       "Primár MTN", "Первичное ТН"),
    "vtsecondary": names("VT secondary", "Secondario TV", "Secondaire TT", "Secundario TT",
                         "Secundário TP", "Spannungswandler s.", "Przekładnik nap. w.",
                         "Sekundár MTN", "Вторичное ТН"),
}
for n in range(1, 9):
    N["weight%d" % n] = names("Step %d weight" % n, "Peso gradino %d" % n, "Poids gradin %d" % n,
                              "Peso escalón %d" % n, "Peso escalão %d" % n,
                              "Gewicht Stufe %d" % n, "Waga stopnia %d" % n,
                              "Váha stupně %d" % n, "Вес ступени %d" % n)


class Texts:
    """The device text table: one entry of ten names per text id, from 1 upwards."""

    def __init__(self):
        self.ids = {}
        self.entries = [same("")]  # id 0: no name

    def id(self, key):
        if key not in self.ids:
            self.ids[key] = len(self.entries)
            self.entries.append(N[key])
        return self.ids[key]


def P(p, name, type_, lo, hi, default, unit=0, access=0, decimals=0, items=None, short=None,
      spare_flag=False, bit7=False, spare_byte=0):
    return dict(p=p, name=name, type=type_, min=lo, max=hi, default=default, unit=unit,
                access=access, decimals=decimals, items=items or [], short=short or [],
                spare_flag=spare_flag, bit7=bit7, spare_byte=spare_byte)


def M(m, name, params=None, submenus=None):
    # submenus: list of (short name, [params]); every submenu has the same parameter count.
    return dict(m=m, name=name, params=params or [], submenus=submenus or [])


def alarm_submenu(label, threshold):
    return (label, [P(1, "alarmenable", 6, 0, 1, 1, items=["off", "on"]),
                    threshold,
                    P(3, "alarmdelay", 0, 1, 3600, 5, unit=10)])


TARV = [
    M(1, "setpoint", [
        P(1, "cosphi", 12, 49, 150, 95, decimals=2),
        P(2, "reconnect", 0, 1, 999, 30, unit=10),
        P(3, "capcos", 14, 50, 150, 100, decimals=2),
        P(4, "sensitivity", 4, 0, 600, 0, unit=10),
    ]),
    M(2, "measure", [
        P(1, "ctprimary", 0, 1, 10000, 500, unit=20),
        P(2, "ctsecondary", 6, 0, 1, 1, items=["1 A", "5 A"]),
        P(3, "currentphase", 7, 0, 2, 0, items=["L1", "L2", "L3"]),
        P(4, "voltagephases", 30, 0, 2, 0, items=["L1-L2", "L2-L3", "L3-L1"]),
        P(5, "frequency", 2, 0, 2, 0, short=["AUTO", "50 Hz", "60 Hz"]),
        P(6, "discharge", 0, 1, 900, 60, unit=10),
        P(7, "steppower", 0, 1, 100000, 2500, unit=40, decimals=2),
        P(8, "ratedvoltage", 0, 100, 690, 400, unit=30),
    ]),
    M(3, "steps", submenus=[
        ("Step %02d" % n, [P(1, "stepweight", 0, 0, 16, 1),
                           P(2, "stepmode", 6, 0, 2, 0, items=["auto", "on", "off"])])
        for n in range(1, 13)
    ]),
    M(4, "alarms", submenus=[
        alarm_submenu("Voltage", P(2, "threshold", 3, 100, 120, 110, unit=101)),
        alarm_submenu("Temp.", P(2, "threshold", 3, 25, 85, 55, unit=103)),
        alarm_submenu("THD", P(2, "threshold", 1, 0, 300, 80, unit=101, decimals=1)),
    ]),
    M(5, "comms", [
        P(1, "address", 0, 1, 247, 1, access=1),
        P(2, "baud", 2, 0, 2, 1, short=["9600", "19200", "38400"]),
        P(3, "ip", 15, 0, 4294967295, 3232235876),
        P(4, "devicename", 26, 0, 0, "TARV", access=4),
        P(5, "sitecode", 25, 0, 0, "SITE01"),
        P(6, "note", 27, 0, 0, ""),
    ]),
    M(6, "service", [
        P(1, "counterreset", 6, 0, 1, 0, access=2, items=["no", "yes"]),
        P(2, "serviceinterval", 0, 0, 30000, 8760, unit=12, access=1),
        P(3, "factorytest", 0, 0, 1, 0, access=5, bit7=True, spare_byte=3),
    ]),
]

NESK = [
    M(1, "base", [
        P(1, "ctprimary", 0, 1, 10000, 500, unit=20),
        P(2, "ctsecondary", 6, 0, 1, 1, items=["1 A", "5 A"]),
        P(3, "currentphase", 7, 0, 2, 0, items=["L1", "L2", "L3"]),
        P(4, "cosphi", 12, 49, 150, 95, decimals=2),
        P(5, "voltagephases", 6, 0, 2, 0, items=["L1-L2", "L2-L3", "L3-L1"]),
        P(6, "steppower", 0, 1, 200000, 2500, unit=40, decimals=2),
        P(7, "ratedvoltage", 0, 100, 690, 400, unit=30),
        P(8, "reconnect", 0, 1, 999, 30, unit=10),
        P(9, "frequency", 2, 0, 2, 0, short=["AUTO", "50 Hz", "60 Hz"]),
        P(10, "sensitivity", 4, 0, 600, 0, unit=10),
    ] + [P(10 + n, "weight%d" % n, 0, 0, 16, 1) for n in range(1, 9)]),
    M(2, "advanced", [
        P(1, "capcos", 14, 50, 150, 100, decimals=2),
        P(2, "accesscode1", 0, 0, 9999, 0, access=3),
        P(3, "accesscode2", 0, 0, 9999, 0, access=3),
        P(4, "discharge", 0, 1, 900, 60, unit=10),
        P(5, "alarmdelay", 0, 1, 3600, 5, unit=10),
        P(6, "threshold", 3, 100, 120, 110, unit=101),
        P(7, "threshold", 3, 25, 85, 55, unit=103),
        P(8, "threshold", 1, 0, 300, 80, unit=101, decimals=1),
        P(9, "serviceinterval", 0, 0, 60000, 8760, unit=12, access=1, spare_flag=True,
          bit7=True, spare_byte=7),
        P(10, "counterreset", 6, 0, 1, 0, access=2, items=["no", "yes"]),
        P(11, "address", 0, 1, 247, 1, access=1),
        P(12, "baud", 2, 0, 2, 1, short=["9600", "19200", "38400"]),
        P(13, "devicename", 25, 0, 0, "NESK", access=4),
        P(14, "vtprimary", 1, 49, 1000, 49, unit=30),
        P(15, "vtsecondary", 0, 50, 690, 100, unit=30),
        P(16, "ip", 15, 0, 4294967295, 3232235777),
    ]),
    M(3, "alarms", [
        P(1, "alarmenable", 30, 0, 1, 1, items=["off", "on"]),
        P(2, "alarmdelay", 0, 1, 3600, 5, unit=10),
    ]),
    M(4, "note", [
        P(1, "note", 27, 0, 0, ""),
        P(2, "sitecode", 26, 0, 0, "PLANT"),
    ]),
]

TEXT_TYPES = (25, 26, 27)
LIST_TYPES = (2, 6, 7, 30)


def enc(text, k):
    data = text.encode(CODEPAGES[k])
    assert b"," not in data and len(data) <= 20, text
    return data


def block(texts, text_id, trailing):
    fields = [b"$", str(text_id).encode()] + [enc(t, k) for k, t in enumerate(texts)]
    return b",".join(fields) + (b"," if trailing else b"")


def menu_names(tree):
    # A menu's name starts with its number ("M05 "), which the tree view leaves out.
    for menu in tree:
        key = "menu%02d:%s" % (menu["m"], menu["name"])
        if key not in N:
            N[key] = ["M%02d %s" % (menu["m"], text) for text in N[menu["name"]]]
        menu["name"] = key


def structure_file(tree, model_name):
    texts = Texts()
    out = [b"',File struttura parametri", b"E,BegFile,",
           b"I,1.0.0,01,1,0," + model_name.encode() + b",2026-12-14 09:00,PELM,Nerbis Electric,",
           b"',--------------------"]
    for menu in tree:
        m = menu["m"]
        out.append(b"M,%02d," % m + block(N[menu["name"]], texts.id(menu["name"]), True))
        groups = [(0, None, menu["params"])] if not menu["submenus"] else [
            (s, name, params) for s, (name, params) in enumerate(menu["submenus"], start=1)]
        for s, short, params in groups:
            if s > 0:
                out.append(b"  S,%02d,%02d," % (m, s) + block(same(short), 0, True))
            for p in params:
                default = p["default"]
                fields = [b"    P", b"%02d" % m, b"%02d" % s, b"%02d" % p["p"], b"#",
                          str(p["min"]).encode(), str(p["max"]).encode(),
                          enc(default, 0) if p["type"] in TEXT_TYPES else str(default).encode(),
                          b"True" if p["spare_flag"] else b"False", str(p["type"]).encode(),
                          str(p["unit"]).encode(), str(p["access"]).encode(),
                          b"True" if p["bit7"] else b"False", str(p["spare_byte"]).encode(),
                          str(p["decimals"]).encode()]
                out.append(b",".join(fields) + b"," + block(N[p["name"]], texts.id(p["name"]), True))
                if p["type"] not in LIST_TYPES:
                    continue
                for i in range(p["max"] + 1):
                    if p["type"] == 2:
                        item = block(same(p["short"][i]), 0, False)
                    else:
                        key = p["items"][i]
                        item = block(N[key] if key in N else same(key),
                                     texts.id(key) if key in N else texts_literal(texts, key),
                                     False)
                    out.append(b"      L,%02d," % i + item)
        out.append(b"',--------------------")
    out.append(b"E,EndFile,")
    return b"\r\n".join(out) + b"\r\n", texts


def texts_literal(texts, key):
    # Item texts that are the same in every language still have an entry of their own.
    N.setdefault(key, same(key))
    return texts.id(key)


def c_bytes(data):
    return '"' + "".join(chr(b) if 32 <= b < 127 and chr(b) not in '"\\?' else "\\%03o" % b
                         for b in data) + '"'


def sim_tables(name, tree, texts, flat):
    lines = ["const SimStructure& %s() {" % name, "    static const SimStructure s{", "        .menus = {"]
    for menu in tree:
        subs = menu["submenus"]
        count = len(subs[0][1]) if subs else len(menu["params"])
        sub_names = ", ".join(c_bytes(n.encode()) for n, _ in subs)
        lines.append("            {%d, %d, %d, %d, {%s}}," % (
            menu["m"], texts.ids[menu["name"]], len(subs), count, sub_names))
    lines.append("        },")
    lines.append("        .parameters = {")
    for menu in tree:
        groups = [(0, menu["params"])] if not menu["submenus"] else [
            (s, params) for s, (_, params) in enumerate(menu["submenus"], start=1)]
        for s, params in groups:
            for p in params:
                text_default = c_bytes(enc(p["default"], 0)) if p["type"] in TEXT_TYPES else '""'
                number_default = 0 if p["type"] in TEXT_TYPES else p["default"]
                ids = ", ".join(str(texts.ids[k]) for k in p["items"])
                shorts = ", ".join(c_bytes(t.encode()) for t in p["short"])
                flat_number = p["p"] + flat[menu["m"]] if flat else 0
                lines.append(
                    "            {%d, %d, %d, %d, %d, %dLL, %dLL, %dLL, %d, %d, %d, %d, %d, %d, %s, {%s}, {%s}}," % (
                        menu["m"], s, p["p"], flat_number, p["type"], p["min"], p["max"],
                        number_default, texts.ids[p["name"]], p["unit"],
                        0x80 if p["bit7"] else 0, p["access"], p["spare_byte"], p["decimals"],
                        text_default, ids, shorts))
    lines.append("        },")
    lines.append("        .texts = {")
    for entry in texts.entries:
        lines.append("            {%s}," % ", ".join(c_bytes(enc(t, k)) for k, t in enumerate(entry)))
    lines.append("        },")
    lines.append("    };")
    lines.append("    return s;")
    lines.append("}")
    return lines


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    setup = os.path.join(root, "data", "Setup")
    os.makedirs(setup, exist_ok=True)
    menu_names(TARV)
    menu_names(NESK)
    tarv, tarv_texts = structure_file(TARV, "TARV 8")
    open(os.path.join(setup, "ParStr_10_01.dat"), "wb").write(tarv)
    nesk_texts = None
    for model, steps in ((12, 3), (13, 5), (14, 8)):
        data, nesk_texts = structure_file(NESK, "NESK %d" % steps)
        open(os.path.join(setup, "ParStr_%d_01.dat" % model), "wb").write(data)
    cpp = ["// Generated by data/sources/make_structures.py from the same trees as the structure",
           "// files in data/Setup; do not edit.", "",
           '#include "sim/SimStructure.h"', "", "namespace pelm::sim {", ""]
    cpp += sim_tables("tarvStructure", TARV, tarv_texts, None)
    cpp.append("")
    cpp += sim_tables("neskStructure", NESK, nesk_texts, {1: 0, 2: 20, 3: 60, 4: 104})
    cpp += ["", "}  // namespace pelm::sim", ""]
    open(os.path.join(root, "tests", "sim", "SimStructureTables.cpp"), "w").write("\n".join(cpp))


if __name__ == "__main__":
    main()
