#!/usr/bin/python3
"""Converts real documents as templates and has real readers open the results.

Every document of this folder becomes a template with a bookmark section for
each bookmark (RTF) or upper-case anchor (HTML) it holds, with section lines
that hold braces, "\\bin", "</a>" and "<" on purpose, and once more with
hostile lines (destination words in paths, marker groups, text-only and
unclosed tags, comments, quotes left open) that must read as written.
rendalix-convert converts them, and checks each result against its
description (--check --against: every section arrived line by line); then
  - RTF: LibreOffice reads the template document and the result (flat ODF);
    every bookmark of the original and GENERAL_PROPERTIES must be a bookmark
    of the result, every described bookmark must show its lines, and the text
    outside the described bookmarks must be the original's;
  - HTML: html5lib (the HTML5 parsing algorithm) reads both; the same checks
    for anchors.
For RTF the bookmark marker groups of the original must also all be in the
result's bytes. Where LibreOffice reads a document in its own way, the same
for original and result, the comparison follows it: a bookmark inside an
index entry shows its lines as the entry's text, a footnote just before a
bookmark's end group belongs to the bookmark, and bookmark names that the
document's bytes don't hold, or whose start and end groups don't pair up,
are not compared by name (see the functions below).

Usage: check_consumers.py RENDALIX_CONVERT [DOCUMENT...]
Prints one line per document and exits 1 when a check fails.
"""
import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
TEXT_NS = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"
OFFICE_NS = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"

# Section lines, as written in the description file, and the text a reader
# shows for each.
RTF_LINES = [
    ("Field=Invoice.Total", "Field=Invoice.Total"),
    ("Note=a } b", "Note=a } b"),
    ("Open=x { y", "Open=x { y"),
    ("Group={0:N2}", "Group={0:N2}"),
    ("Raw=\\bin5 xyz", "Raw=\\bin5 xyz"),
]
HTML_LINES = [
    ("Field=Invoice.Total", "Field=Invoice.Total"),
    ("Note=</a> ends here", "Note=</a> ends here"),
    ("Link=<a href=x>y", "Link=<a href=x>y"),
    ("Cmp=a<b", "Cmp=a<b"),
    ("Sum=1 & 2", "Sum=1 & 2"),
]


# Values that would change the document outside the bookmark if their
# markup were read (control words in paths that hide, embolden or move text,
# change how "\u" reads or end a table cell; destination words; marker groups;
# elements that rebuild a table, a paragraph or a list, hide the page or change
# its encoding; comments, quotes and elements left open). Written as text,
# each reads as written.
RTF_HOSTILE_LINES = [
    ("Path=D:\\v2\\reports", "Path=D:\\v2\\reports"),
    ("Bold=C:\\b\\x", "Bold=C:\\b\\x"),
    ("Skip=C:\\uc0\\x \u20ac \u0416", "Skip=C:\\uc0\\x \u20ac \u0416"),
    ("Centre=X:\\pard\\qc\\x", "Centre=X:\\pard\\qc\\x"),
    ("Cell=C:\\cell\\x\\row\\par", "Cell=C:\\cell\\x\\row\\par"),
    ("Dir=D:\\footer", "Dir=D:\\footer"),
    ("Img=C:\\pict", "Img=C:\\pict"),
    ("Mask=C:\\*.rtf", "Mask=C:\\*.rtf"),
    ("Mark={\\*\\bkmkstart NEXT}", "Mark={\\*\\bkmkstart NEXT}"),
    ("End={\\*\\bkmkend TOTAL}", "End={\\*\\bkmkend TOTAL}"),
    ("Tail=ends in \\u233", "Tail=ends in \\u233"),
]
HTML_HOSTILE_LINES = [
    ("Cell=<td>y</td>", "Cell=<td>y</td>"),
    ("Para=<p>x</p><div>x</div>", "Para=<p>x</p><div>x</div>"),
    ("Item=<li>z", "Item=<li>z"),
    ("Hide=<body style=\"display:none\"></body>", "Hide=<body style=\"display:none\"></body>"),
    ("Enc=<meta charset=\"koi8-r\">", "Enc=<meta charset=\"koi8-r\">"),
    ("Raw=<xmp><plaintext><iframe>", "Raw=<xmp><plaintext><iframe>"),
    ("Code=<script>x", "Code=<script>x"),
    ("Sel=<select><svg><math>", "Sel=<select><svg><math>"),
    ("Quote=<b title=\">", "Quote=<b title=\">"),
    ("Open=a<b && c>d", "Open=a<b && c>d"),
    ("Note=<!-- x", "Note=<!-- x"),
    ("Data=<![CDATA[x", "Data=<![CDATA[x"),
    ("Ref=&amp; &#65; &eacute;", "Ref=&amp; &#65; &eacute;"),
]


def shown_content(lines):
    return "[" + "".join(shown + ";" for _, shown in lines) + "]"


def rtf_bookmarks(data):
    return sorted(set(re.findall(rb"\{\\\*\\bkmkstart ([A-Za-z0-9_]+)\}", data)))


# Marker groups with "\*" and without it: doxygen writes them without, and
# readers take those for bookmarks too (the converter doesn't fill them).
RTF_MARKER_GROUP = re.compile(rb"\{(?:\\\*)?\\bkmk(start|end) ([^{}]*)\}")


def rtf_marker_groups(data):
    """Every bookmark marker group of an RTF document, as (kind, name) pairs."""
    return sorted((kind, name.strip()) for kind, name in RTF_MARKER_GROUP.findall(data))


def rtf_unpaired_names(data):
    """Names of start groups without an end group of the same name, or the
    other way round. LibreOffice pairs such a group with another bookmark's
    by position, so what it shows for them depends on the bytes around them
    and is compared by the marker groups' bytes instead."""
    groups = rtf_marker_groups(data)
    starts = {name for kind, name in groups if kind == b"start"}
    ends = {name for kind, name in groups if kind == b"end"}
    return {name.decode("latin-1") for name in starts ^ ends}


def html_anchors(data):
    return sorted(set(re.findall(rb'<a name="([A-Z0-9_]+)">', data)))


def write_template(folder, document, names, kind, lines):
    base = os.path.basename(document)
    shutil.copy(document, os.path.join(folder, base))
    ini = ["[General]", "ReportType=Polish" + ("RTF" if kind == "rtf" else "HTML"),
           "Title=Real document; Q1 {x} <b> &amp; C:\\v2", "[FileNames]", "TemplateRTF=" + base]
    for name in names:
        ini.append("[" + name.decode() + "]")
        ini.extend(line for line, _ in lines)
    path = os.path.join(folder, base + ".ini")
    with open(path, "w", encoding="utf-8", newline="\r\n") as f:
        f.write("\n".join(ini) + "\n")
    return path


def convert(rendalix, ini, out):
    run = subprocess.run([rendalix, "-o", out, ini], capture_output=True, text=True)
    if run.returncode != 0 or "converted successfully" not in run.stdout:
        raise Failure("rendalix-convert: " + run.stdout + run.stderr)


def check_round_trip(rendalix, result, ini):
    """The result, checked as a new-form template against its description."""
    run = subprocess.run([rendalix, "--check", result, "--against", ini],
                         capture_output=True, text=True)
    if run.returncode != 0:
        raise Failure("rendalix-convert --check --against: " + run.stdout + run.stderr)


class Failure(Exception):
    pass


# --- RTF through LibreOffice -------------------------------------------------

def libreoffice_read(documents, work):
    """Converts the documents to flat ODF in one LibreOffice run."""
    profile = "file://" + os.path.join(work, "profile")
    out = os.path.join(work, "fodt")
    run = subprocess.run(
        ["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to", "fodt",
         "--outdir", out] + documents, capture_output=True, text=True, timeout=600)
    if run.returncode != 0:
        raise Failure("soffice failed: " + run.stdout + run.stderr)
    return out


def odf_events(fodt):
    """The document body as a list of ("text", s) and ("start"/"end", name)."""
    body = ET.parse(fodt).getroot().find("{%s}body" % OFFICE_NS)
    events = []

    def walk(element, in_paragraph=False):
        tag = element.tag.split("}")[-1]
        in_paragraph = in_paragraph or tag in ("p", "h")
        if element.tag.startswith("{%s}" % TEXT_NS):
            name = element.get("{%s}name" % TEXT_NS)
            if tag == "bookmark-start":
                events.append(("start", name))
            elif tag == "bookmark-end":
                events.append(("end", name))
            elif tag == "bookmark":
                events.append(("start", name))
                events.append(("end", name))
            elif tag == "s":
                events.append(("text", " " * int(element.get("{%s}c" % TEXT_NS, "1"))))
            elif tag == "tab":
                events.append(("text", "\t"))
            elif tag == "line-break":
                events.append(("text", "\n"))
            elif tag == "note":
                events.append(("note", None))
            elif tag in INDEX_MARKS:
                events.append(("mark", element.get("{%s}string-value" % TEXT_NS, "")))
        if element.text and in_paragraph:
            events.append(("text", element.text))
        for child in element:
            walk(child, in_paragraph)
            if child.tail and in_paragraph:
                events.append(("text", child.tail))
        if tag in ("p", "h"):
            events.append(("text", "\n"))
        if element.tag == "{%s}note" % TEXT_NS:
            events.append(("note-end", None))

    walk(body)
    return events


# Index entries ("\\tc", "\\xe"): LibreOffice keeps their text as the mark's
# value, not as document text, and drops the backslashes of "\\\\" there.
INDEX_MARKS = ("toc-mark", "alphabetical-index-mark", "user-index-mark")


def shown_by_index_mark(events, name, expected_text):
    """Whether the bookmark stands just before an index mark that holds the
    expected text: a bookmark inside an index entry of the RTF."""
    for i, (kind, value) in enumerate(events[:-1]):
        if kind == "end" and value == name and events[i + 1][0] == "mark":
            return events[i + 1][1].replace("\\", "") == expected_text.replace("\\", "")
    return False


def text_inside(events, name):
    inside = False
    text = ""
    for kind, value in events:
        if kind == "start" and value == name:
            inside = True
        elif kind == "end" and value == name:
            return text
        elif kind == "text" and inside:
            text += value
    return None


def text_outside(events, names):
    """The text outside the named bookmarks. LibreOffice ends a bookmark
    before a footnote that the RTF holds just before the bookmark's end
    group, so a note that follows a named bookmark's end with no text between
    counts as inside the bookmark."""
    open_names = set()
    text = ""
    just_ended = False
    note_depth = 0
    for kind, value in events:
        if note_depth:
            note_depth += {"note": 1, "note-end": -1}.get(kind, 0)
            continue
        if kind == "note" and just_ended:
            note_depth = 1
            continue
        if kind == "start" and value in names:
            open_names.add(value)
        elif kind == "end":
            open_names.discard(value)
            just_ended = value in names and not open_names
            continue
        elif kind == "text" and not open_names:
            text += value
        if kind == "text" and value.strip():
            just_ended = False
    # Paragraphs left empty (the GENERAL_PROPERTIES block may open one) don't
    # count.
    return "\n".join(line for line in text.split("\n") if line.strip())


def only_lines_removed(before, after, most):
    """Whether `after` is `before` less at most `most` whole lines."""
    matcher = difflib.SequenceMatcher(None, before.split("\n"), after.split("\n"), autojunk=False)
    removed = 0
    for op, i1, i2, _, _ in matcher.get_opcodes():
        if op not in ("equal", "delete"):
            return False
        removed += i2 - i1 if op == "delete" else 0
    return removed <= most


def check_described(original, result, described, expected_text, what, unpaired=(),
                    document_names=None):
    """`document_names`: the bookmark names the document's bytes hold, when
    the reader may make names up (LibreOffice names a bookmark "X Copy 1"
    when it pairs nested groups wrongly); only those must survive."""
    names_before = {v for k, v in original if k == "start"}
    names_after = {v for k, v in result if k == "start"}
    missing = names_before - names_after - set(unpaired)
    if document_names is not None:
        missing &= document_names
    if missing:
        raise Failure("%s lost: %s" % (what, ", ".join(sorted(missing))))
    if "GENERAL_PROPERTIES" not in names_after:
        raise Failure("no GENERAL_PROPERTIES " + what)
    for name in described:
        shown = text_inside(result, name)
        if shown == "" and shown_by_index_mark(result, name, expected_text):
            continue
        if shown != expected_text:
            raise Failure("%s %s shows %r, not %r" % (what, name, shown, expected_text))
    replaced = set(described) | {"GENERAL_PROPERTIES"}
    # A name the reader made up stands for a document bookmark it misnamed,
    # which may be a replaced one.
    made_up = names_before - document_names if document_names is not None else set()
    before = text_outside(original, replaced | made_up)
    after = text_outside(result, replaced)
    # A damaged document can hold a bookmark that LibreOffice itself loses
    # when it reads the original (an end group naming another bookmark's
    # start); its original text then counts as outside. Each such bookmark
    # may account for one line of the original that the result lacks.
    unseen = len(set(described) - names_before)
    if before != after and unseen and only_lines_removed(before, after, unseen):
        return
    if before != after:
        raise Failure("the text outside the described %ss changed:\n%r\n%r" %
                      (what, before[:300], after[:300]))


# --- HTML through html5lib ---------------------------------------------------

def html_events(path):
    import html5lib
    with open(path, "rb") as f:
        tree = html5lib.parse(f.read(), namespaceHTMLElements=False)
    events = []

    def walk(element):
        # An anchor is named by its name or, as doxygen writes them, its id.
        name = (element.get("name") or element.get("id")) if element.tag == "a" else None
        if name is not None:
            events.append(("start", name))
        if isinstance(element.tag, str) and element.text:
            events.append(("text", element.text))
        for child in element:
            walk(child)
            if child.tail:
                events.append(("text", child.tail))
        if name is not None:
            events.append(("end", name))

    walk(tree.find("body"))
    return events


# --- the run -----------------------------------------------------------------

def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    rendalix = os.path.abspath(argv[1])
    documents = argv[2:] or sorted(
        os.path.join(HERE, f) for f in os.listdir(HERE) if f.endswith((".rtf", ".html")))
    if shutil.which("soffice") is None:
        print("check_consumers: soffice not found (scripts/setup installs "
              "libreoffice-writer-nogui)")
        return 1

    failures = 0
    rounds = [("", RTF_LINES, HTML_LINES), ("hostile", RTF_HOSTILE_LINES, HTML_HOSTILE_LINES)]
    with tempfile.TemporaryDirectory(prefix="rendalix-consumers-") as work:
        jobs = []
        for document in documents:
            kind = "rtf" if document.lower().endswith(".rtf") else "html"
            with open(document, "rb") as f:
                data = f.read()
            names = rtf_bookmarks(data) if kind == "rtf" else html_anchors(data)
            for round_name, rtf_lines, html_lines in rounds:
                lines = rtf_lines if kind == "rtf" else html_lines
                folder = os.path.join(work, os.path.basename(document) + round_name + ".d")
                os.makedirs(folder)
                out = os.path.join(folder, "out")
                ini = write_template(folder, document, names, kind, lines)
                result = os.path.join(out, os.path.basename(document).upper())
                try:
                    convert(rendalix, ini, out)
                    check_round_trip(rendalix, result, ini)
                except Failure as failure:
                    print("FAIL %s %s: %s" % (os.path.basename(document), round_name, failure))
                    failures += 1
                    continue
                jobs.append((document, kind, [n.decode() for n in names], result, round_name,
                             lines))

        rtf_jobs = [j for j in jobs if j[1] == "rtf"]
        fodt = None
        if rtf_jobs:
            # Original and result side by side, each under a name of its own.
            inputs = []
            for document, _, _, result, round_name, _ in rtf_jobs:
                stem = os.path.basename(document)[:-4]
                suffixes = [("-converted" + round_name, result)]
                if not round_name:
                    suffixes.insert(0, ("-original", document))
                for suffix, path in suffixes:
                    copy = os.path.join(work, stem + suffix + ".rtf")
                    shutil.copy(path, copy)
                    inputs.append(copy)
            fodt = libreoffice_read(inputs, work)

        for document, kind, names, result, round_name, lines in jobs:
            base = os.path.basename(document) + (" (" + round_name + " values)" if round_name else "")
            try:
                if kind == "rtf":
                    stem = os.path.basename(document)[:-4]
                    original = odf_events(os.path.join(fodt, stem + "-original.fodt"))
                    converted = odf_events(
                        os.path.join(fodt, stem + "-converted" + round_name + ".fodt"))
                    with open(document, "rb") as f:
                        original_bytes = f.read()
                    with open(result, "rb") as f:
                        result_bytes = f.read()
                    if rtf_marker_groups(original_bytes) != [
                            g for g in rtf_marker_groups(result_bytes)
                            if g[1] != b"GENERAL_PROPERTIES"]:
                        raise Failure("the bookmark marker groups changed")
                    check_described(original, converted, names, shown_content(lines),
                                    "bookmark", rtf_unpaired_names(original_bytes),
                                    {n.decode("latin-1") for _, n in rtf_marker_groups(original_bytes)})
                else:
                    original = html_events(document)
                    check_described(original, html_events(result), names,
                                    shown_content(lines), "anchor")
                seen = len({name for event, name in original if event == "start"})
                print("ok   %s: %d of the %d %s that %s sees filled" %
                      (base, len(names), seen, "bookmarks" if kind == "rtf" else "anchors",
                       "LibreOffice" if kind == "rtf" else "html5lib"))
            except Failure as failure:
                print("FAIL %s: %s" % (base, failure))
                failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
