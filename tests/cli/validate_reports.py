#!/usr/bin/env python3
"""Runs rendalix-convert --report on the examples and on a generated bench
library and validates each report against docs/report.schema.json.

    validate_reports.py CONVERT SCHEMA EXAMPLES [BENCH_TEMPLATES]

Exits 0 when every report is valid and tells what the run did, 1 otherwise."""
import json
import subprocess
import sys
import tempfile
from pathlib import Path

import jsonschema


def report_of(convert, work, name, folder, exit_code=0):
    out = work / (name + "-out")
    report = work / (name + ".json")
    run = subprocess.run([convert, "-o", str(out), "--report", str(report), str(folder)],
                         capture_output=True, text=True, check=False)
    if run.returncode != exit_code:
        sys.exit(f"{name}: rendalix-convert exited with {run.returncode}: {run.stderr}")
    return json.loads(report.read_text(encoding="utf-8")), run.stdout


def failing_library(work):
    """Templates that fail, and a static file that can't be copied, each for
    a reason the system gives: the report says why."""
    lib = work / "failing"
    lib.mkdir()
    ini = "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF={}\r\n"
    (lib / "a.ini").write_text(ini.format("gone.rtf"))
    (lib / "b.ini").write_text(ini.format("b.rtf") + "[StaticFiles]\r\nfolder\r\n")
    (lib / "b.rtf").write_text("{\\rtf1 b}")
    (lib / "folder").mkdir()
    # The result's name is taken by a folder.
    (work / "failing-out" / "B.RTF").mkdir(parents=True)
    return lib


def whys(report):
    templates = [t.get("why", {}).get("code") for t in report["templates"]]
    static = [f.get("why", {}).get("code") for t in report["templates"] for f in t["staticFiles"]]
    return templates, static


def check(name, report, log, validator):
    errors = sorted(validator.iter_errors(report), key=lambda e: list(e.path))
    for error in errors:
        print(f"{name}: {'/'.join(map(str, error.path))}: {error.message}")
    # One object per template, in log order.
    names = [line.split(": ")[0] for line in log.splitlines()[1:] if ": " in line
             and not line.startswith("Conversion finished")]
    if [t["name"] for t in report["templates"]] != names:
        print(f"{name}: the report's templates are not the log's")
        return False
    return not errors


def main():
    convert, schema_path, examples = sys.argv[1:4]
    generator = sys.argv[4] if len(sys.argv) > 4 else None
    schema = json.loads(Path(schema_path).read_text(encoding="utf-8"))
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)
    ok = True
    with tempfile.TemporaryDirectory() as tmp:
        work = Path(tmp)
        report, log = report_of(convert, work, "examples", examples)
        ok &= check("examples", report, log, validator)
        report, log = report_of(convert, work, "failing", failing_library(work), exit_code=1)
        ok &= check("failing", report, log, validator)
        if whys(report) != (["not-found", "in-the-way"], ["not-a-regular-file"]):
            print(f"failing: not the reasons expected: {whys(report)}")
            ok = False
        if generator:
            subprocess.run([generator, "library", str(work / "library"), "20", "20000"],
                           check=True, capture_output=True)
            report, log = report_of(convert, work, "library", work / "library")
            ok &= check("library", report, log, validator)
            filled = sum(len(t["bookmarks"]["filled"]) for t in report["templates"])
            if len(report["templates"]) != 20 or filled == 0:
                print("library: expected 20 templates with filled bookmarks")
                ok = False
    print("every report is valid" if ok else "a report is not valid")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
