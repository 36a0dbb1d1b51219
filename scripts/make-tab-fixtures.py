#!/usr/bin/env python3
"""Writes resources/newsserver/{ug,zh}/tabs.json, the item pools that the sample server pages the
radio, picture and video tabs from, out of the language's lists.json. Run again after changing it
(and after scripts/make-list-fixtures.py)."""
import copy
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent / "resources" / "newsserver"
# Written by scripts/make-playback-assets.py, half a minute long.
PROGRAMME_SOUND = "sound/2016/05/09/d23f128b2f33.mp3"

# Programme sizes and video durations, cycled along the pools.
SIZES = ["4.1MB", "5.8MB", "6.5MB", "3.2MB", "7.0MB"]
DURATIONS = ["03:12", "01:45", "12:08", "05:30"]


def plain(items):
    return [copy.deepcopy(i) for i in items if not i.get("isAdver")]


def advert(item):
    out = copy.deepcopy(item)
    out.update(isAdver=True, title="", sound="", thumbnailBig="/thumbs/2.png")
    return out


def radio(articles):
    out = []
    for n, item in enumerate(plain(articles)[:7]):
        # Every programme speaks, for half a minute.
        item.update(sound=PROGRAMME_SOUND, size=SIZES[n % len(SIZES)], isRadio=True)
        out.append(item)
    out.insert(4, advert(out[0]))
    return out


def picture(articles):
    out = []
    for n, item in enumerate(plain(articles)[:6]):
        count = n % 3 + 1
        # Complete addresses, as the server gives them for picture news.
        item["pictureData"] = ["${UPLOAD}/thumbs/%d.png" % ((n + k) % 3) for k in range(count)]
        # The viewer shows each picture with a caption: the summary's sentences in turn.
        captions = [s.strip() + "." for s in item["subText"].split(".") if s.strip()]
        if not captions or "。" in item["subText"]:
            captions = [s + "。" for s in item["subText"].split("。") if s]
        item["pictureObject"] = [{"url": url, "text": captions[k % len(captions)]}
                                 for k, url in enumerate(item["pictureData"])]
        item.update(sound="", isPicture=True)
        out.append(item)
    out.insert(3, advert(out[0]))
    return out


def video(articles):
    out = []
    for n, item in enumerate(plain(articles)[:7]):
        # One item not flagged as a video: the video tab draws it as one all the same.
        item.update(isVideo=n != 2, size=DURATIONS[n % len(DURATIONS)],
                    sound=PROGRAMME_SOUND if n % 2 == 0 else "")
        out.append(item)
    out.insert(5, advert(out[1]))
    return out


def main():
    for language in ("ug", "zh"):
        lists = json.loads((ROOT / language / "lists.json").read_text(encoding="utf-8"))
        articles = lists["articles"]
        common = {"topArticle": lists["topArticle"], "typeList": lists["typeList"]}
        tabs = {
            "name": lists["name"],
            "pageSize": 10,
            # Each list holds total items, numbered from firstId, cycling through its pool.
            "radio": dict(common, total=14, firstId=300000, pool=radio(articles)),
            "picture": dict(common, total=14, firstId=400000, pool=picture(articles)),
            "video": dict(common, total=14, firstId=500000, data=lists["data"],
                          pool=video(articles)),
        }
        (ROOT / language / "tabs.json").write_text(
            json.dumps(tabs, ensure_ascii=False, indent=1) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
