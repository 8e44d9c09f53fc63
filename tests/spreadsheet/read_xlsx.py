# SPDX-FileCopyrightText: 2026 the plataora maintainers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Reads an .xlsx back with openpyxl and prints each sheet in the text form
the built-in spreadsheet's sheet dump uses, so a test can compare what a real
reader finds in the file with what the application held."""

import sys

import openpyxl
from openpyxl.utils import get_column_letter

HORIZONTAL = {"left": "left", "center": "center", "right": "right", "fill": "fill",
              "justify": "justify", "centerContinuous": "centerAcrossSelection",
              "distributed": "distributed"}
VERTICAL = {"top": "top", "center": "center", "justify": "justify", "distributed": "distributed"}
LINES = {"thin": "continuous", "dashed": "dash", "dotted": "dot", "double": "double",
         "dashDot": "dashDot", "dashDotDot": "dashDotDot"}
DIGIT_PIXELS = 7
PADDING_PIXELS = 5
DEFAULT_WIDTH = "8.43"


def number(value):
    if isinstance(value, bool):
        return "TRUE" if value else "FALSE"
    text = repr(float(value))
    return text[:-2] if text.endswith(".0") else text


def quoted(text):
    out = '"'
    for c in text:
        if c == '"':
            out += '\\"'
        elif c == "\\":
            out += "\\\\"
        elif c == "\n":
            out += "\\n"
        elif c == "\t":
            out += "\\t"
        elif c == "\r":
            out += "\\r"
        elif ord(c) < 0x20:
            out += "\\x%02X" % ord(c)
        else:
            out += c
    return out + '"'


def describe(styled):
    out = ""
    if getattr(styled, "quotePrefix", False):
        out += " quote-prefix"
    alignment = styled.alignment
    if alignment.horizontal in HORIZONTAL:
        out += " halign=" + HORIZONTAL[alignment.horizontal]
    if alignment.vertical in VERTICAL:
        out += " valign=" + VERTICAL[alignment.vertical]
    if alignment.wrap_text:
        out += " wrap"
    if styled.font is not None and styled.font.b:
        out += " bold"
    for edge in ("left", "top", "bottom", "right"):
        side = getattr(styled.border, edge)
        if side is not None and side.style:
            out += " border-%s=%s" % (edge, LINES.get(side.style, side.style))
    fill = styled.fill
    if fill is not None and fill.patternType == "solid":
        out += " fill=#" + fill.fgColor.rgb[-6:].upper()
    if styled.number_format and styled.number_format != "General":
        out += ' numfmt="%s"' % styled.number_format
    return out


def column_width(stored):
    # The file keeps widths in pixels over the digit width, with padding;
    # the width the user set is what shows through that rounding.
    pixels = round(stored * DIGIT_PIXELS)
    return number(round((pixels - PADDING_PIXELS) / DIGIT_PIXELS, 2))


def dump(formulas, cached):
    lines = ["sheet " + quoted(formulas.title)]
    columns = {}
    for key, dim in formulas.column_dimensions.items():
        for index in range(dim.min or 1, (dim.max or dim.min or 1) + 1):
            columns[index] = dim
    for index in sorted(columns):
        dim = columns[index]
        line = "column %s:" % get_column_letter(index)
        width = column_width(dim.width) if dim.width is not None else None
        if width is not None and width != DEFAULT_WIDTH:
            line += " width=" + width
        line += describe(dim)
        lines.append(line)
    # Only the cells the file holds: iterating rows would make up empty ones.
    for (row, col) in sorted(formulas._cells):
        cell = formulas._cells[(row, col)]
        value = cell.value
        name = "%s%d: " % (get_column_letter(col), row)
        if value is None:
            content = "blank"
        elif cell.data_type == "f":
            result = cached.cell(row=row, column=col).value
            if isinstance(result, str):
                shown = result if result.startswith("#") else quoted(result)
            elif result is None:
                shown = "none"
            else:
                shown = number(result)
            content = "formula %s = %s" % (quoted(value), shown)
        elif isinstance(value, bool):
            content = "bool " + number(value)
        elif isinstance(value, (int, float)):
            content = "number " + number(value)
        else:
            content = "text " + quoted(str(value))
        lines.append(name + content + describe(cell))
    return "\n".join(lines) + "\n"


def main():
    path = sys.argv[1]
    formulas = openpyxl.load_workbook(path, data_only=False)
    cached = openpyxl.load_workbook(path, data_only=True)
    for sheet in formulas.worksheets:
        sys.stdout.write(dump(sheet, cached[sheet.title]))


if __name__ == "__main__":
    main()
