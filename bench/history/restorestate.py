#!/usr/bin/env python3
"""Writes the window state an unexpected end leaves: COUNT windows of 20 bulbs each, every one on
a page of the bench site, the last current on PAGE.   restorestate.py PAGE [COUNT]"""
import json
import sys

page = sys.argv[1]
count = int(sys.argv[2]) if len(sys.argv) > 2 else 20
site = page.split("/products/")[0]
windows = []
for number in range(1, count + 1):
    address = page if number == count else f"{site}/products/window-{number}.htm"
    bulbs = [{"position": k, "url": f"{site}/products/window-{number}/page-{k}.htm",
              "title": f"Page {k} of window {number}", "color": k % 5 + 1, "side": 0}
             for k in range(1, 20)]
    bulbs.append({"position": 20, "url": address, "title": "The page", "color": 3, "side": 0})
    windows.append({"number": number, "address": address, "lastBulb": 20, "bulbs": bulbs})
json.dump({"version": 1, "clean": False, "restored": False, "settled": True, "earlyEnds": 0,
           "current": count, "windows": windows}, sys.stdout)
