"""The one way a generator puts words on screen: `localized(key, en, zh)`.

It returns the LocalizationText component that makes a Text widget show the language table's
text for `key`, and records the key's English and Chinese wording. tools/lang/make_lang.py runs
the generators' scene builders and writes every recorded wording into the language table
(assets/resources/My/lang.txt), so a scene never names a key the table lacks:

    from texts import localized
    label = [{"type": "Text", "text": "Career", ...}, localized("menu.career", "Career", "职业模式")]

Keys are dotted names (`area.what`). A wording may hold a line break (written "@@" in the table)
but never "=", which separates the table's fields. Giving one key two different wordings is an
error, so two generators cannot quietly disagree.
"""

_TABLE = {}  # key -> (zh, en), in the order first given


class TextError(ValueError):
    pass


def _check(key, en, zh):
    if not key or any(c in key for c in "=\n\r @"):
        raise TextError(f"text key {key!r}: a key is a non-empty name without '=', '@', spaces "
                        "or line breaks")
    for lang, value in (("en", en), ("zh", zh)):
        if not isinstance(value, str) or not value:
            raise TextError(f"text key {key!r}: the {lang} wording is empty")
        if "=" in value or "\r" in value:
            raise TextError(f"text key {key!r}: the {lang} wording holds '=' or a carriage "
                            "return, which the table cannot carry")


def record(key, en, zh):
    """Records a wording without making a component (for texts that code shows by key)."""
    _check(key, en, zh)
    entry = (zh.replace("\n", "@@"), en.replace("\n", "@@"))
    old = _TABLE.get(key)
    if old is not None and old != entry:
        raise TextError(f"text key {key!r} is given two wordings: {old[1]!r} / {old[0]!r} and "
                        f"{entry[1]!r} / {entry[0]!r}")
    _TABLE[key] = entry
    return key


def localized(key, en, zh):
    """The LocalizationText component for `key`, with its wording recorded for the table."""
    record(key, en, zh)
    return {"type": "LocalizationText", "key": key}


def entries():
    """(key, zh, en) of every recorded wording, sorted by key."""
    return [(k, zh, en) for k, (zh, en) in sorted(_TABLE.items())]


def table_text(rows=None):
    """The table file's text: `key=Chinese=English` lines, LF-terminated."""
    rows = entries() if rows is None else rows
    return "".join(f"{k}={zh}={en}\n" for k, zh, en in rows)


def parse_table(text):
    """{key: (zh, en)} of a table's text, and the list of problems, as the game reads it."""
    table, problems = {}, []
    for n, line in enumerate(text.split("\n"), start=1):
        if line.endswith("\r"):
            line = line[:-1]
        if not line:
            continue
        fields = line.split("=")
        if len(fields) < 3:
            problems.append(f"line {n}: {len(fields)} field(s) where key=Chinese=English needs three")
        elif not fields[0]:
            problems.append(f"line {n}: the key is empty")
        elif fields[0] in table:
            problems.append(f"line {n}: key {fields[0]!r} is given again")
        else:
            table[fields[0]] = (fields[1], fields[2])
    return table, problems
