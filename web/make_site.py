#!/usr/bin/env python3
"""Writes the playground's page: the template with the examples, the slot reference and the
version put in."""
import argparse
import html
import json
import pathlib
import shutil

parser = argparse.ArgumentParser()
parser.add_argument("--template", required=True)
parser.add_argument("--app", required=True)
parser.add_argument("--examples", required=True)
parser.add_argument("--slots-doc", required=True)
parser.add_argument("--site", required=True)
parser.add_argument("--version", required=True)
args = parser.parse_args()

examples = {p.stem: p.read_text(encoding="utf-8")
            for p in sorted(pathlib.Path(args.examples).glob("*.t2k"))}
# Inside <script> only "</" could end the element early; JSON lets it be written "<\/".
examples_json = json.dumps(examples, ensure_ascii=False).replace("</", "<\\/")
doc = pathlib.Path(args.slots_doc)
slots_doc = html.escape(doc.read_text(encoding="utf-8")) if doc.exists() else ""

page = pathlib.Path(args.template).read_text(encoding="utf-8")
for key, value in (("@EXAMPLES_JSON@", examples_json), ("@SLOTS_DOC@", slots_doc),
                   ("@VERSION@", html.escape(args.version))):
    if key not in page:
        raise SystemExit(f"make_site.py: {args.template} has no {key}")
    page = page.replace(key, value)
site = pathlib.Path(args.site)
site.mkdir(parents=True, exist_ok=True)
(site / "index.html").write_text(page, encoding="utf-8")
shutil.copyfile(args.app, site / "app.js")
