#!/usr/bin/env python3
"""Writes resources/newsserver/{ug,zh}/lists.json, the item pools that the sample server pages its
lists from, out of the language's other fixtures. Run again after changing those."""
import copy
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent / "resources" / "newsserver"
# Written by scripts/make-playback-assets.py, half a minute long.
PROGRAMME_SOUND = "sound/2016/05/09/d23f128b2f33.mp3"


def load(language, name):
    return json.loads((ROOT / language / name).read_text(encoding="utf-8"))


def pool(language):
    first, more = load(language, "list.json"), load(language, "list_more.json")
    items = [i for i in first["articleList"] + more["articleList"] if not i.get("isAdver")]
    out = []
    for n, item in enumerate(items):
        item = copy.deepcopy(item)
        item["isAdver"] = False
        item["isVideo"] = False
        # Every other item speaks, a programme half a minute long.
        item["sound"] = PROGRAMME_SOUND if n % 2 == 0 else ""
        out.append(item)
    no_picture = copy.deepcopy(out[1])
    no_picture["thumbnail"] = ""
    no_picture["thumbnailBig"] = ""
    out.insert(3, no_picture)
    advert = copy.deepcopy(out[0])
    advert.update(isAdver=True, title="", sound="", thumbnailBig="thumbs/2.png")
    out.insert(5, advert)
    video = copy.deepcopy(out[2])
    video.update(isVideo=True, sound="", size="03:12")
    out.insert(8, video)
    return out


def channels(language):
    items = load(language, "channels.json")["articleList"]
    out = []
    for n in range(6):
        item = copy.deepcopy(items[n % len(items)])
        item["isFollow"] = n % 3 == 1
        item["sound"] = ""
        item["userId"] = 1200 + n
        out.append(item)
    return out


def data(language):
    tiles = load(language, "data.json")["data"]
    if language == "zh":
        # The data fixture names its tiles in Uyghur in both languages.
        for tile, name in zip(tiles, ("黄金", "美元", "石油")):
            tile["name"] = name
    return tiles


def laid_out(language, types):
    # Type buttons stand left to right in list order in both languages, and the reader's first
    # choice is the button where reading starts: the first in Chinese, the last in Uyghur. So the
    # Uyghur answers carry their types from the end of the reading order to its start.
    return list(reversed(types)) if language == "ug" else types


def rooted(items):
    # The rows join the upload base and a path with "/" or with nothing; a path that starts with
    # "/" reaches the same file either way.
    for item in items:
        for key in ("thumbnail", "thumbnailBig"):
            if item.get(key) and not item[key].startswith("/"):
                item[key] = "/" + item[key]
    return items


def main():
    for language in ("ug", "zh"):
        first = load(language, "list.json")
        types = first["typeList"]
        lists = {
            "name": first["name"],
            "pageSize": 10,
            # Lists by category: how many items each holds, and which leading rows it carries.
            "catalogues": {
                "default": {"total": 34, "top": True, "types": True, "data": False},
                "901": {"total": 10, "top": False, "types": False},
                "902": {"total": 9, "top": False, "types": False},
                "903": {"total": 0, "top": True, "types": True, "data": True},
                "904": {"total": 13},
                "905": {"total": 25, "top": True, "types": True, "data": True},
            },
            "topArticle": first["topArticle"][:1],
            "typeList": laid_out(language, types),
            # The channel directory's types, in reading order: channels first, as the directory
            # opens on channel rows.
            "channelTypeList": laid_out(language, [
                dict(types[2], propId=41),
                dict(types[0], propId=42),
                dict(types[1], propId=43),
            ]),
            "data": data(language),
            "articles": rooted(pool(language)),
            "channels": rooted(channels(language)),
        }
        (ROOT / language / "lists.json").write_text(
            json.dumps(lists, ensure_ascii=False, indent=1) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
