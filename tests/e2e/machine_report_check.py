#!/usr/bin/env python3
"""Checks krov's machine reports against independent readings of the same run.

  machine_report_check.py json REPORT.json SCHEMA [FULL_TEXT_REPORT]
      REPORT.json is valid JSON, valid against the schema (JSON Schema
      2020-12), and, given the full-style (-a) text report of the same run,
      holds the same data sets with the same places, place by place; a
      share of duplicated lines is counted again from the files and places.
  machine_report_check.py sarif REPORT.sarif REPORT.json
      the SARIF log holds one result per data set of the JSON report: its
      first place as the location, the others as related locations, lines
      and paths equal, the text key as a partial fingerprint.
Prints what differs and exits 1; exits 0 when everything agrees.
"""
import base64
import json
import re
import sys
import urllib.parse


def fail(message):
    print("machine_report_check:", message)
    sys.exit(1)


def raw_path(member, name="path"):
    """The exact bytes of a path member: its base64 twin when it has one."""
    if name + "Bytes" in member:
        return base64.b64decode(member[name + "Bytes"])
    return member[name].encode("utf-8")


FULL_PLACE = re.compile(
    rb"Fragment (\d+), occurence (\d+), (-?\d+) matching characters, (-?\d+) line\(s\)/paragraph\(s\), "
    rb"from (-?\d+)\r\nData set #(\d+), file offset (-?\d+) \(hex [0-9a-f]+\), file: (.*?)\r\n",
    re.S)


def full_report_data_sets(text):
    data_sets = {}
    for m in FULL_PLACE.finditer(text):
        number = int(m.group(1))
        data_sets.setdefault(number, []).append({
            "path": m.group(8), "line": int(m.group(5)), "lines": int(m.group(4)),
            "offset": int(m.group(7)), "chars": int(m.group(3)), "group": int(m.group(6))})
    return [data_sets[n] for n in sorted(data_sets)]


def check_json(report_path, schema_path, full_path=None):
    import jsonschema
    with open(report_path, "rb") as f:
        raw = f.read()
    try:
        report = json.loads(raw)
    except ValueError as error:
        fail(f"{report_path} is not JSON: {error}")
    with open(schema_path) as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    errors = sorted(jsonschema.Draft202012Validator(schema).iter_errors(report), key=str)
    if errors:
        fail(f"{report_path} does not follow the schema: {errors[0].message} at "
             f"{list(errors[0].absolute_path)}")
    for data_set in report["dataSets"]:
        for place in data_set["places"]:
            if place["endLine"] != place["line"] + place["lines"] - 1:
                fail(f"endLine {place['endLine']} of {place}")
    summary = report["summary"]
    if "duplicatedLines" in summary:
        # The lines of the places of every data set, each line once, of the
        # lines of the files that are not base files.
        searched = sum(f["lines"] for f in report["files"] if not f.get("base"))
        covered = set()
        for data_set in report["dataSets"]:
            for place in data_set["places"]:
                covered.update((raw_path(place), line)
                               for line in range(place["line"], place["endLine"] + 1))
        share = len(covered) / searched if searched else 0
        if (summary["duplicatedLines"], summary["linesSearched"]) != (len(covered), searched) or \
                abs(summary["duplication"] - share) > 1e-12:
            fail(f"duplication {summary['duplicatedLines']} of {summary['linesSearched']} "
                 f"({summary['duplication']}), counted {len(covered)} of {searched} ({share})")
    if full_path is None:
        return
    with open(full_path, "rb") as f:
        text_sets = full_report_data_sets(f.read())
    json_sets = report["dataSets"]
    if len(text_sets) != len(json_sets):
        fail(f"{len(json_sets)} data sets in the JSON report, {len(text_sets)} in the text report")
    for number, (text_places, data_set) in enumerate(zip(text_sets, json_sets), 1):
        json_places = [{"path": raw_path(p), "line": p["line"], "lines": p["lines"],
                        "offset": p["offset"], "chars": p["chars"], "group": p["group"]}
                       for p in data_set["places"]]
        if json_places != text_places:
            fail(f"data set {number} differs:\n json {json_places}\n text {text_places}")
        if data_set["chars"] != max(p["chars"] for p in json_places):
            fail(f"data set {number}: chars {data_set['chars']} is not its largest place's")
        if data_set["totalChars"] != sum(p["chars"] for p in json_places):
            fail(f"data set {number}: totalChars {data_set['totalChars']}")


def check_sarif(sarif_path, json_path):
    with open(sarif_path, "rb") as f:
        log = json.loads(f.read())
    with open(json_path, "rb") as f:
        report = json.loads(f.read())
    if log.get("version") != "2.1.0" or len(log.get("runs", [])) != 1:
        fail("not one SARIF 2.1.0 run")
    run = log["runs"][0]
    if run["tool"]["driver"]["name"] != "krov":
        fail("tool is not krov")
    if "baseDirectory" not in report["summary"]:
        fail("compare with a JSON report that has run details (no -+)")
    results = run["results"]
    if len(results) != len(report["dataSets"]):
        fail(f"{len(results)} results for {len(report['dataSets'])} data sets")

    def place_of(location):
        physical = location["physicalLocation"]
        artifact = physical["artifactLocation"]
        uri = urllib.parse.unquote_to_bytes(artifact["uri"])
        if artifact.get("uriBaseId") == "SRCROOT":
            path = raw_path(report["summary"], "baseDirectory") + uri
        else:
            if not uri.startswith(b"file://"):
                fail(f"an absolute URI that is no file URI: {uri!r}")
            path = uri[len(b"file://"):]
        region = physical["region"]
        return path, region["startLine"], region["endLine"]

    def expected(place):
        return raw_path(place), place["line"], place["endLine"]

    for number, (result, data_set) in enumerate(zip(results, report["dataSets"]), 1):
        places = data_set["places"]
        got = [place_of(result["locations"][0])] + [
            place_of(r) for r in result.get("relatedLocations", [])]
        want = [expected(p) for p in places]
        if got != want:
            fail(f"result {number}: {got} against {want}")
        if result["partialFingerprints"].get("krovTextKey/v1") != data_set["key"]:
            fail(f"result {number}: fingerprint differs from the key {data_set['key']}")
        if result["ruleId"] != "copied-text":
            fail(f"result {number}: rule {result['ruleId']}")


def main():
    if len(sys.argv) >= 4 and sys.argv[1] == "json":
        check_json(sys.argv[2], sys.argv[3], sys.argv[4] if len(sys.argv) > 4 else None)
    elif len(sys.argv) == 4 and sys.argv[1] == "sarif":
        check_sarif(sys.argv[2], sys.argv[3])
    else:
        fail(__doc__)


if __name__ == "__main__":
    main()
