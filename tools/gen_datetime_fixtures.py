#!/usr/bin/env python3
"""Writes the date-time test fixtures: Python's own calendar (datetime.date,
isocalendar, calendar.isleap, timezone-aware datetime arithmetic and
isoformat) is the oracle the tests compare quorix against.

Outputs, under tests/testthat/fixtures/:
  datetime_calendar.csv  day counts with civil date and ISO week date
  datetime_years.csv     years with leap flag and number of ISO weeks
  datetime_parse.csv     ISO-8601 texts with the instant and fields they denote
  datetime_format.csv    instants with the UTC text isoformat() gives them

Deterministic (fixed seed). Run from the repository root:
  python3 tools/gen_datetime_fixtures.py
"""
import calendar
import csv
import datetime as dt
import os
import random

OUT = os.path.join("tests", "testthat", "fixtures")
EPOCH = dt.date(1970, 1, 1)
EPOCH_UTC = dt.datetime(1970, 1, 1, tzinfo=dt.timezone.utc)
FIRST = (dt.date(1, 1, 1) - EPOCH).days
LAST = (dt.date(9999, 12, 31) - EPOCH).days


def write(name, header, rows):
    with open(os.path.join(OUT, name), "w", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(header)
        w.writerows(rows)


def calendar_rows(rng):
    days = set(rng.randint(FIRST, LAST) for _ in range(3000))
    days |= {FIRST, LAST, 0, -1, 11016, -719162}
    # The days around each new year, where ISO years and civil years part.
    for year in list(range(1, 40)) + rng.sample(range(40, 9999), 120) + [9999]:
        for delta in range(-4, 5):
            n = (dt.date(year, 1, 1) - EPOCH).days + delta
            if FIRST <= n <= LAST:
                days.add(n)
    rows = []
    for n in sorted(days):
        d = EPOCH + dt.timedelta(days=n)
        iy, iw, iwd = d.isocalendar()
        rows.append([n, d.year, d.month, d.day, iy, iw, iwd])
    return rows


def year_rows(rng):
    years = sorted(set(list(range(1, 30)) + rng.sample(range(30, 10000), 600)))
    rows = []
    for y in years:
        # 28 December always lies in the last ISO week of its year.
        rows.append([y, int(calendar.isleap(y)), dt.date(y, 12, 28).isocalendar()[1]])
    return rows


def zone_text(rng, minutes):
    """A zone designator for an offset of `minutes` east, in a random style."""
    if minutes == 0 and rng.random() < 0.5:
        return rng.choice(["Z", "z"])
    sign = "-" if minutes < 0 or (minutes == 0 and rng.random() < 0.3) else "+"
    h, m = divmod(abs(minutes), 60)
    style = rng.choice(["ext", "basic", "hours"] if m == 0 else ["ext", "basic"])
    if style == "ext":
        return "%s%02d:%02d" % (sign, h, m)
    if style == "basic":
        return "%s%02d%02d" % (sign, h, m)
    return "%s%02d" % (sign, h)


def parse_rows(rng):
    rows = []
    for _ in range(1500):
        n = rng.randint(FIRST, LAST)
        d = EPOCH + dt.timedelta(days=n)
        form = rng.random()
        if form < 0.1:
            # A date alone is midnight UTC.
            text = d.isoformat()
            rows.append([text, n * 86400, 0, d.year, d.month, d.day, "", "", "", "", ""])
            continue
        hour, minute = rng.randint(0, 23), rng.randint(0, 59)
        has_seconds = rng.random() < 0.8
        second = rng.randint(0, 59) if has_seconds else 0
        text = "%s%s%02d:%02d" % (d.isoformat(), rng.choice("TTTt "), hour, minute)
        nanos = 0
        if has_seconds:
            text += ":%02d" % second
            if rng.random() < 0.7:
                width = rng.randint(1, 12)
                digits = "".join(rng.choice("0123456789") for _ in range(width))
                text += "." + digits
                # Digits past the ninth are dropped, never rounded.
                nanos = int((digits + "000000000")[:9])
        offset_minutes = None
        if rng.random() < 0.75:
            offset_minutes = rng.choice([0, 0, rng.randint(-23 * 60 - 59, 23 * 60 + 59),
                                         rng.choice([-8, -5, 1, 2, 5, 9]) * 60, 330, 345, -210])
            text += zone_text(rng, offset_minutes)
        tz = dt.timezone(dt.timedelta(minutes=offset_minutes or 0))
        try:
            local = dt.datetime(d.year, d.month, d.day, hour, minute, second, tzinfo=tz)
            seconds = (local - EPOCH_UTC) // dt.timedelta(seconds=1)
        except OverflowError:
            continue  # the instant falls outside Python's years 1..9999
        rows.append([text, seconds, nanos, d.year, d.month, d.day, hour, minute, second,
                     nanos, "" if offset_minutes is None else offset_minutes * 60])
    return rows


def format_rows(rng):
    rows = []
    for _ in range(1500):
        kind = rng.random()
        if kind < 0.4:
            # Within 2^30 seconds of the epoch a double holds microseconds.
            seconds = rng.randint(-2**30, 2**30)
            micros = rng.choice([0, rng.randint(0, 999) * 1000, rng.randint(0, 999999)])
            digits, timespec = -1, None
        elif kind < 0.7:
            seconds = rng.randint(FIRST * 86400, LAST * 86400 + 86399)
            micros = rng.randint(0, 999) * 1000
            digits, timespec = 3, "milliseconds"
        else:
            seconds = rng.randint(FIRST * 86400, LAST * 86400 + 86399)
            micros = 0
            digits, timespec = rng.choice([-1, 0]), "seconds"
        t = EPOCH_UTC + dt.timedelta(seconds=seconds, microseconds=micros)
        if timespec is None:
            timespec = "seconds" if micros == 0 else "milliseconds" if micros % 1000 == 0 else "microseconds"
        text = t.isoformat(timespec=timespec).replace("+00:00", "Z")
        rows.append([seconds, micros, digits, text])
    return rows


def main():
    rng = random.Random(20261216)
    write("datetime_calendar.csv", ["days", "year", "month", "day", "iso_year", "iso_week",
                                    "iso_weekday"], calendar_rows(rng))
    write("datetime_years.csv", ["year", "leap", "iso_weeks"], year_rows(rng))
    write("datetime_parse.csv", ["text", "seconds", "nanos", "year", "month", "day", "hour",
                                 "minute", "second", "nanosecond", "offset"], parse_rows(rng))
    write("datetime_format.csv", ["seconds", "micros", "digits", "text"], format_rows(rng))


if __name__ == "__main__":
    main()
