#!/usr/bin/env python3
"""Writes each sheet of an xlsx as read by openpyxl into FOLDER/N.tsv, in ecat-cli's form:
one line a row from A1 to the last used cell, tab-separated."""
import datetime
import sys
import warnings

import openpyxl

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
        return str(value)
    return str(value).replace("\t", " ").replace("\r", " ").replace("\n", " ")


def main():
    path, folder = sys.argv[1], sys.argv[2]
    book = openpyxl.load_workbook(path, data_only=True)
    for number, name in enumerate(book.sheetnames, start=1):
        sheet = book[name]
        rows = []
        if hasattr(sheet, "iter_rows"):
            for row in sheet.iter_rows(values_only=True):
                rows.append([text(v) for v in row])
        with open(f"{folder}/{number}.tsv", "w", encoding="utf-8") as out:
            for row in rows:
                out.write("\t".join(row) + "\n")


main()
