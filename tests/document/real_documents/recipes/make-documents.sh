#!/usr/bin/env bash
# Makes the generated documents of the consumer check again from their public
# sources (see ../SOURCES.md), into OUTDIR:
#   doxygen-refman.rtf, doxygen-invoice_8h.html   doxygen, from invoice.h and Doxyfile
#   abiword-exslt.rtf, abiword-exslt.html         AbiWord, from ../libexslt-exslt.html
#   libreoffice-toc.rtf, libreoffice-toc.html     LibreOffice, from ../rtf2xml-toc.rtf (written by Word)
#   chromium-exslt.html                           Chromium's serialized DOM of ../libexslt-exslt.html
# The committed documents were made with the versions that SOURCES.md names;
# other versions, and another day, give other bytes (dates, generator names).
#
# Usage: make-documents.sh OUTDIR
# Needs: apt-get install doxygen abiword chromium (LibreOffice: scripts/setup)
set -euo pipefail
[[ $# -eq 1 ]] || { sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
documents=$(dirname "$here")
mkdir -p "$1"
out=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# doxygen: RTF and HTML of a small header.
cp "$here/invoice.h" "$here/Doxyfile" "$work/"
(cd "$work" && doxygen Doxyfile)
cp "$work/doxygen-out/rtf/refman.rtf" "$out/doxygen-refman.rtf"
cp "$work/doxygen-out/html/invoice_8h.html" "$out/doxygen-invoice_8h.html"

# AbiWord: a gtk-doc page imported and exported as RTF and HTML.
cp "$documents/libexslt-exslt.html" "$work/exslt.html"
abiword --to=rtf -o "$out/abiword-exslt.rtf" "$work/exslt.html"
abiword --to=html -o "$out/abiword-exslt.html" "$work/exslt.html"

# LibreOffice: a document written by Word, saved as RTF and HTML.
cp "$documents/rtf2xml-toc.rtf" "$work/libreoffice-toc.rtf"
mkdir "$work/lo"
for format in rtf html; do
  soffice -env:UserInstallation="file://$work/profile" --headless --convert-to "$format" \
    --outdir "$work/lo" "$work/libreoffice-toc.rtf" >/dev/null
done
cp "$work/lo/libreoffice-toc.rtf" "$work/lo/libreoffice-toc.html" "$out/"

# Chromium: the page as the browser serializes its document.
chromium --headless --no-sandbox --disable-gpu --dump-dom "file://$work/exslt.html" \
  >"$out/chromium-exslt.html" 2>/dev/null
