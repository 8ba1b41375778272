#!/usr/bin/env python3
"""Derives the caption font from an openly licensed Arabic-script font (OFL).

Captions are shaped by the app itself and carry filler and marker characters that the source
font lacks, so Qt would fall back to another font and draw them visibly. This adds blank glyphs:
  U+2030 justification filler  (1/6 em)     U+2004 last-line lead  (1/3 em)
  U+2006 justification filler  (1/6 em)     U+200A join marker     (zero width)
  U+202D, U+202C direction overrides        (zero width)
It also draws every digit in its Persian form: the source font's default ۴, ۶ and ۷ are the
Persian shapes, and its language substitutions (shared by Persian, Urdu, Sindhi and Kashmiri)
put the Urdu ones in their place. Those substitutions are taken out for the digits, so no
language the text engine passes brings them back; and ASCII digits, in which titles write
numbers, are drawn with the Persian glyphs, since the child must read them as Persian digits.
The family is renamed so the system copy of the source font is never picked instead.
"""
import argparse
import sys

from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

FAMILY = "Dorvi Caption"
# code point -> advance in em
BLANKS = {0x2030: 1 / 6, 0x2006: 1 / 6, 0x2004: 1 / 3, 0x200A: 0.0, 0x202D: 0.0, 0x202C: 0.0}


def blank_glyph(font, cp, advance_em):
    name = "uni%04X" % cp
    upm = font["head"].unitsPerEm
    glyph = TTGlyphPen(None).glyph()  # no contours
    if name not in font.getGlyphOrder():
        font.setGlyphOrder(font.getGlyphOrder() + [name])
    font["glyf"][name] = glyph
    font["hmtx"][name] = (round(advance_em * upm), 0)
    for table in font["cmap"].tables:
        if table.isUnicode():
            table.cmap[cp] = name
    return name


def drop_digit_substitutions(font, digit_glyphs):
    """Takes the digits out of every language substitution (GSUB locl) of the font."""
    if "GSUB" not in font:
        return
    gsub = font["GSUB"].table
    for rec in gsub.FeatureList.FeatureRecord:
        if rec.FeatureTag != "locl":
            continue
        for li in rec.Feature.LookupListIndex:
            for sub in gsub.LookupList.Lookup[li].SubTable:
                mapping = getattr(sub, "mapping", None)
                if mapping is None:
                    continue
                for name in digit_glyphs:
                    mapping.pop(name, None)


def persian_digits(font):
    cmap = font.getBestCmap()
    glyphs = []
    for i in range(10):
        name = cmap.get(0x06F0 + i)
        if name is None:
            sys.exit("caption font source lacks U+%04X" % (0x06F0 + i))
        glyphs.append(name)
    drop_digit_substitutions(font, glyphs)
    for table in font["cmap"].tables:
        if table.isUnicode():
            for i, name in enumerate(glyphs):
                table.cmap[0x0030 + i] = name
    return glyphs


def rename(font):
    names = font["name"]
    for rec in list(names.names):
        if rec.nameID in (1, 16):
            names.setName(FAMILY, rec.nameID, rec.platformID, rec.platEncID, rec.langID)
        elif rec.nameID in (4,):
            names.setName(FAMILY + " Regular", rec.nameID, rec.platformID, rec.platEncID, rec.langID)
        elif rec.nameID in (3, 6):
            names.setName(FAMILY.replace(" ", "") + "-Regular", rec.nameID, rec.platformID,
                          rec.platEncID, rec.langID)
        elif rec.nameID == 17:
            names.setName("Regular", rec.nameID, rec.platformID, rec.platEncID, rec.langID)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--in", dest="src", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    font = TTFont(args.src)
    if "DSIG" in font:
        del font["DSIG"]  # a signature no longer matches once glyphs change
    for cp, adv in BLANKS.items():
        blank_glyph(font, cp, adv)
    digits = persian_digits(font)
    rename(font)
    font["maxp"].numGlyphs = len(font.getGlyphOrder())
    font.save(args.out)
    check = TTFont(args.out).getBestCmap()
    missing = [hex(cp) for cp in BLANKS if cp not in check]
    if missing:
        sys.exit("caption font lacks %s" % ", ".join(missing))
    if [check.get(0x30 + i) for i in range(10)] != digits:
        sys.exit("caption font: ASCII digits are not drawn as Persian digits")


if __name__ == "__main__":
    main()
