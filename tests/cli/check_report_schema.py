#!/usr/bin/env python3
"""Validates the JSON reports of rendalix-convert --check against the schema.

Usage: check_report_schema.py RENDALIX_CONVERT SCHEMA EXAMPLES_FOLDER [BENCH_TEMPLATES]

Converts the examples, then checks the results (sound), the old templates
themselves (findings of several kinds), a result against its description,
and a folder of documents that can't be read, and validates every report.
Given the bench library's generator, does the same with a converted bench
library: its results, and one of them against its description.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

import jsonschema


def check(program, arguments, work):
    run = subprocess.run([program, "--check", "--report", "-"] + arguments,
                         capture_output=True, text=True, cwd=work)
    if run.returncode not in (0, 1):
        raise SystemExit("unexpected exit %d: %s" % (run.returncode, run.stderr))
    return run.returncode, json.loads(run.stdout)


def main(argv):
    program, schema_path, examples = (os.path.abspath(a) for a in argv[1:4])
    generator = os.path.abspath(argv[4]) if len(argv) > 4 else None
    with open(schema_path, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft7Validator.check_schema(schema)
    validator = jsonschema.Draft7Validator(schema)
    with tempfile.TemporaryDirectory(prefix="rendalix-check-") as work:
        subprocess.run([program, "-o", "out", examples], check=True, cwd=work,
                       capture_output=True)
        os.makedirs(os.path.join(work, "odd", "folder.rtf"))
        with open(os.path.join(work, "odd", "x.HTM"), "wb") as f:
            f.write(b'<a name="GENERAL_PROPERTIES">[A=1;StaticFiles=gone.png;Pictures=P,]</a>'
                    b'<a name="Q">[x]</a><a name="R">\xe9</a>')
        runs = {
            "results": (["out"], 0, set()),
            "old templates": ([examples], 1, {"no-general-properties", "content-unparsed"}),
            "against": (["out/INVOICE.RTF", "--against", os.path.join(examples, "price-list.ini")],
                        1, {"section-without-bookmark", "general-properties-differ"}),
            "odd": (["odd"], 1, {"unreadable", "missing-static-file", "content-unparsed",
                                 "missing-picture-bookmark"}),
        }
        if generator:
            subprocess.run([generator, "library", "library", "20", "20000"], check=True,
                           cwd=work, capture_output=True)
            subprocess.run([program, "-o", "library-out", "library"], check=True, cwd=work,
                           capture_output=True)
            runs["bench library"] = (["library-out"], 0, set())
            # Its first template, with picture sections and static files.
            runs["bench library against"] = (
                ["library-out/T0001.RTF", "--against", "library/T0001.ini"], 0, set())
        failures = 0
        for name, (arguments, expected_exit, expected_kinds) in runs.items():
            code, report = check(program, arguments, work)
            errors = sorted(validator.iter_errors(report), key=str)
            kinds = {f["kind"] for d in report["documents"] for f in d["findings"]}
            if errors or code != expected_exit or kinds != expected_kinds:
                failures += 1
                print("FAIL %s: exit %d, kinds %s" % (name, code, sorted(kinds)))
                for error in errors:
                    print("  %s at %s" % (error.message, list(error.absolute_path)))
            elif name.startswith("bench library") and not any(
                    d["bookmarks"] and (d["generalProperties"] or {}).get("pictures")
                    for d in report["documents"]):
                failures += 1
                print("FAIL %s: no document with bookmarks and pictures" % name)
            else:
                print("ok   %s: %d documents, finding kinds %s" %
                      (name, len(report["documents"]), sorted(kinds) or "none"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
