#!/usr/bin/python3
"""A copy of a drawing without some of its elements, such as a backdrop that is not part of
what the drawing shows.

    trim_drawing.py SVG OUTPUT ID[,ID...]

writes OUTPUT: SVG without the elements of the given ids (and what they hold). An id that
the drawing does not have is an error, so that a changed drawing is noticed.
"""

import sys
import xml.etree.ElementTree as ElementTree


def namespaces(svg):
    """The drawing's namespace prefixes, so that the copy keeps them."""
    found = {}
    for _, (prefix, uri) in ElementTree.iterparse(svg, events=("start-ns",)):
        found.setdefault(prefix, uri)
    return found


def trim(svg, output, ids):
    # The default namespace last: of two prefixes for one namespace the last one is used.
    for prefix, uri in sorted(namespaces(svg).items(), key=lambda item: item[0] == ""):
        ElementTree.register_namespace(prefix, uri)
    tree = ElementTree.parse(svg)
    wanted = set(ids)
    removed = set()
    parents = [tree.getroot()]
    while parents:
        parent = parents.pop()
        for child in list(parent):
            if child.get("id") in wanted:
                removed.add(child.get("id"))
                parent.remove(child)
            else:
                parents.append(child)
    missing = sorted(wanted - removed)
    if missing:
        raise ValueError(f"{svg} has no element {', '.join(missing)}")
    tree.write(output, encoding="utf-8", xml_declaration=True)


def main(argv):
    if len(argv) != 4 or not argv[3]:
        sys.exit("usage: trim_drawing.py SVG OUTPUT ID[,ID...]")
    try:
        trim(argv[1], argv[2], argv[3].split(","))
    except (ValueError, OSError, ElementTree.ParseError) as error:
        sys.exit(f"trim_drawing.py: {error}")


if __name__ == "__main__":
    main(sys.argv)
