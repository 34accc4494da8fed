#!/usr/bin/env python3
"""Fails when an include points up the layers that docs/design.md draws.

The layer diagram is the first code block under "## Layers" in docs/design.md: each line that
starts in the first column names a layer, top first, and the paths at its right (with those of
the indented lines below it) are the files and folders that make it up. A file may include files of its own
layer and of the layers below; an include of a file in a higher layer is an error, and so is a
source under src/ or include/ that no layer names.

    check-layers.py [REPO]    (the repository root; by default the one this script is in)
"""
import pathlib
import re
import sys

PATH = re.compile(r"\b((?:src|include|tools)/[\w./-]*)")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SOURCES = (".c", ".cpp", ".h", ".hpp")


def read_layers(design):
    """[(layer name, [path prefix])], top layer first."""
    text = design.read_text()
    block = re.search(r"^## Layers\s*\n.*?^```\n(.*?)^```", text, re.MULTILINE | re.DOTALL)
    if block is None:
        sys.exit(f"{design}: no layer diagram under '## Layers'")
    layers = []
    for line in block.group(1).splitlines():
        paths = PATH.findall(line)
        if line and not line[0].isspace():
            name = line.split("  ")[0].strip()
            layers.append((name, paths))
        elif paths and layers:
            layers[-1][1].extend(paths)
    if not layers:
        sys.exit(f"{design}: the layer diagram names no layer")
    return layers


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    layers = read_layers(root / "docs" / "design.md")
    # Rank 0 is the top layer; a larger rank lies further down.
    prefixes = sorted(((p, rank) for rank, (_, paths) in enumerate(layers) for p in paths),
                      key=lambda item: -len(item[0]))

    def rank_of(relative):
        for prefix, rank in prefixes:
            if relative == prefix or (prefix.endswith("/") and relative.startswith(prefix)):
                return rank
        return None

    def resolve(source, name):
        """The repository path an include names: beside the file, then under src/ and include/."""
        for base in (source.parent, root / "src", root / "include"):
            candidate = base / name
            if candidate.is_file():
                return candidate.resolve().relative_to(root.resolve()).as_posix()
        return None

    errors = []
    checked = 0
    for top in ("src", "include", "tools"):
        for source in sorted((root / top).rglob("*")):
            if source.suffix not in SOURCES or not source.is_file():
                continue
            relative = source.relative_to(root).as_posix()
            rank = rank_of(relative)
            if rank is None:
                if top != "tools":
                    errors.append(f"{relative}: in no layer of docs/design.md")
                continue
            checked += 1
            for name in INCLUDE.findall(source.read_text(errors="replace")):
                target = resolve(source, name)
                if target is None:
                    continue
                target_rank = rank_of(target)
                if target_rank is not None and target_rank < rank:
                    errors.append(f"{relative} ({layers[rank][0]}) includes {name} "
                                  f"({layers[target_rank][0]}), a layer above it")
    for error in errors:
        print(error)
    if errors:
        return 1
    print(f"{checked} files, {len(layers)} layers: every include points down or across")
    return 0


if __name__ == "__main__":
    sys.exit(main())
