"""Pictures: an SVG drawing, optionally one of its layers and another flavour's colours, to PNG."""

import os
import re
import struct
import tempfile
import xml.etree.ElementTree as ET

from .common import AssetError, install_file, run

SVG_NS = "http://www.w3.org/2000/svg"
# Keep the usual prefixes when a drawing is rewritten, so editors still open the temporary file.
for prefix, uri in {"": SVG_NS, "xlink": "http://www.w3.org/1999/xlink",
                    "inkscape": "http://www.inkscape.org/namespaces/inkscape",
                    "sodipodi": "http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd"}.items():
    ET.register_namespace(prefix, uri)

# Elements that draw nothing themselves; hiding them would break gradients and shapes used by a layer.
NON_RENDERING = {"defs", "style", "title", "desc", "metadata", "symbol", "linearGradient", "radialGradient",
                 "pattern", "clipPath", "mask", "filter", "marker", "script", "namedview"}


def recolour(svg_text, mapping):
    """Replace each #rrggbb token by its new colour in one pass, so swapped colours do not cascade."""
    if not mapping:
        return svg_text
    lookup = {old.lower(): new for old, new in mapping.items()}
    pattern = re.compile("|".join(re.escape(old) for old in lookup) + r"(?![0-9a-fA-F])", re.IGNORECASE)
    return pattern.sub(lambda match: lookup[match.group(0).lower()], svg_text)


def _local(tag):
    return tag.rsplit("}", 1)[-1] if isinstance(tag, str) else ""


def _set_display(element, value):
    # An editor's style="display:inline" would beat a display attribute, so the style is rewritten too.
    style = element.get("style", "")
    kept = [part for part in style.split(";") if part.strip() and part.split(":")[0].strip() != "display"]
    if value is None:
        if kept:
            element.set("style", ";".join(kept))
        elif "style" in element.attrib:
            del element.attrib["style"]
        element.attrib.pop("display", None)
    else:
        element.set("style", ";".join(kept + [f"display:{value}"]))


def keep_layers(svg_text, layer_ids):
    """Hide everything drawn outside the given ids, leaving the canvas as it is so layers line up."""
    try:
        root = ET.fromstring(svg_text)
    except ET.ParseError as error:
        raise AssetError(f"the drawing is not valid XML ({error})") from None
    parents = {child: parent for parent in root.iter() for child in parent}
    by_id = {element.get("id"): element for element in root.iter() if element.get("id")}
    kept = []
    for layer_id in layer_ids:
        if layer_id not in by_id:
            raise AssetError(f"the drawing has no layer with id '{layer_id}'")
        kept.append(by_id[layer_id])
    on_path = set()
    for element in kept:
        # A layer hidden in the editor still exports, so the layer and its ancestors are made visible.
        node = element
        while node is not None:
            on_path.add(node)
            if node.get("display") == "none" or "display:none" in node.get("style", "").replace(" ", ""):
                _set_display(node, None)
            node = parents.get(node)
    kept_set = set(kept)

    def hide_outside(node):
        for child in node:
            if child in kept_set:
                continue
            if child in on_path:
                hide_outside(child)
            elif _local(child.tag) not in NON_RENDERING:
                _set_display(child, "none")

    hide_outside(root)
    return ET.tostring(root, encoding="unicode")


def _number(text):
    match = re.match(r"^\s*([0-9.]+)\s*(px)?\s*$", text or "")
    return float(match.group(1)) if match else None


def drawing_aspect(svg_text):
    """Width over height of the drawing's canvas, or None when it does not say."""
    root = ET.fromstring(svg_text)
    box = root.get("viewBox")
    if box:
        parts = [float(p) for p in re.split(r"[\s,]+", box.strip())]
        if len(parts) == 4 and parts[2] > 0 and parts[3] > 0:
            return parts[2] / parts[3]
    width, height = _number(root.get("width")), _number(root.get("height"))
    if width and height:
        return width / height
    return None


def png_size(path):
    """Width and height from a PNG header."""
    with open(path, "rb") as handle:
        header = handle.read(24)
    if len(header) < 24 or header[:8] != b"\x89PNG\r\n\x1a\n":
        raise AssetError("rsvg-convert did not write a PNG")
    return struct.unpack(">II", header[16:24])


def build_picture(recipe):
    """Render the recipe's drawing to a PNG of exactly the requested size."""
    width, height = (int(v) for v in recipe["options"]["size"].split("x"))
    with open(recipe["source"], encoding="utf-8") as handle:
        svg_text = handle.read()
    svg_text = recolour(svg_text, recipe.get("recolour", {}))
    layers = recipe["options"].get("layer")
    if layers:
        svg_text = keep_layers(svg_text, [part.strip() for part in layers.split(",") if part.strip()])
    try:
        aspect = drawing_aspect(svg_text)
    except ET.ParseError as error:
        raise AssetError(f"the drawing is not valid XML ({error})") from None
    # Stretching would distort the art silently, so a canvas of another shape is a mistake to fix.
    if aspect is not None and abs(aspect - width / height) > 0.01 * (width / height):
        raise AssetError(f"the drawing's canvas is not shaped like {width}x{height}; fix its viewBox")
    with tempfile.TemporaryDirectory(prefix="gleamplate-picture-") as scratch:
        drawing = os.path.join(scratch, "drawing.svg")
        picture = os.path.join(scratch, "picture.png")
        with open(drawing, "w", encoding="utf-8") as handle:
            handle.write(svg_text)
        run(["rsvg-convert", "--width", str(width), "--height", str(height),
             "--format", "png", "--output", picture, drawing])
        if png_size(picture) != (width, height):
            raise AssetError(f"rsvg-convert made {png_size(picture)} instead of {width}x{height}")
        install_file(picture, recipe["output"])
