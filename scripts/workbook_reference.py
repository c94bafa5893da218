#!/usr/bin/env python3
"""Writes each sheet of a workbook as a second reader reads it into FOLDER/N.tsv, in ecat-cli's
form: one line a row from A1 to the last used cell, tab-separated. xlsx through openpyxl, xls
through xlrd (python3-xlrd), csv through Python's csv module."""
import csv
import datetime
import sys
import warnings

warnings.simplefilter("ignore")


def text(value):
    if value is None:
        return ""
    if isinstance(value, bool):
        return "TRUE" if value else "FALSE"
    if isinstance(value, (int, float)):
        return repr(value)
    if isinstance(value, datetime.datetime):
        value = value + datetime.timedelta(microseconds=500000)  # to whole seconds, rounded
        value = value.replace(microsecond=0)
        if value.time() == datetime.time(0):
            return value.date().isoformat()
        return value.strftime("%Y-%m-%d %H:%M:%S")
    if isinstance(value, datetime.date):
        return value.isoformat()
    if isinstance(value, datetime.time):
        return value.replace(microsecond=0).strftime("%H:%M:%S")
    if isinstance(value, datetime.timedelta):
        return repr(value.total_seconds() / 86400)  # a duration is its number of days
    return str(value).replace("\t", " ").replace("\r", " ").replace("\n", " ")


def write(folder, number, rows):
    with open(f"{folder}/{number}.tsv", "w", encoding="utf-8") as out:
        for row in rows:
            out.write("\t".join(row) + "\n")


def read_xls(path, folder):
    import xlrd

    book = xlrd.open_workbook(path, formatting_info=False)
    errors = xlrd.error_text_from_code
    for number, sheet in enumerate(book.sheets(), start=1):
        rows = []
        for r in range(sheet.nrows):
            row = []
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_DATE:
                    try:
                        row.append(text(xlrd.xldate.xldate_as_datetime(cell.value, book.datemode)))
                    except Exception:
                        row.append(text(cell.value))
                elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                    row.append(text(bool(cell.value)))
                elif cell.ctype == xlrd.XL_CELL_ERROR:
                    row.append(errors.get(cell.value, "#ERROR!"))
                elif cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    row.append("")
                else:
                    row.append(text(cell.value))
            rows.append(row)
        write(folder, number, rows)


def read_csv(path, folder):
    data = open(path, "rb").read()
    try:
        content = data.decode("utf-8-sig")
    except UnicodeDecodeError:
        content = data.decode("cp1251")
    first = content.split("\n", 1)[0]
    counts = {d: first.count(d) for d in ("\t", ";", ",")}
    delimiter = max(counts, key=lambda d: (counts[d], d == "\t", d == ";")) if max(counts.values()) else ","
    rows = [[text(f) for f in row] for row in csv.reader(content.splitlines(keepends=True), delimiter=delimiter)]
    write(folder, 1, rows)


def main():
    path, folder = sys.argv[1], sys.argv[2]
    if path.lower().endswith(".xls"):
        return read_xls(path, folder)
    if path.lower().endswith(".csv"):
        return read_csv(path, folder)
    import openpyxl

    book = openpyxl.load_workbook(path, data_only=True)
    for number, name in enumerate(book.sheetnames, start=1):
        sheet = book[name]
        rows = []
        if hasattr(sheet, "iter_rows"):
            for row in sheet.iter_rows(values_only=True):
                rows.append([text(v) for v in row])
        write(folder, number, rows)


main()
