#!/usr/bin/env python3
"""What a hostile More Games catalogue costs the game: peak memory and time of a headless run that
opens the list, and the bytes it wrote to disk.

Usage: bench/more_games_bounds.py [--game PROGRAM] [--server PROGRAM] [--assets DIR] [CASE ...]

CASE is one of empty20k (20,000 entries "{}"), named10k (10,000 entries with a name), longname (one
entry whose name is 1,000,000 letters), longwords (the same of words and blanks), bigicons (40
entries whose icons are 8 MB each, as large as the HTTP client takes), icons1mb (40 icons of
1,000,000 bytes each) and sample (the pack's five games); all of them when none is named. Each runs
twice on a fresh data folder, once opening the list and once not, through the loopback catalogue
server. One line per case: peak resident memory and wall time of both runs (their difference is the
cost of opening the list) and the bytes the run wrote to disk (getrusage's blocks out). Run from
the repository root after `cmake --build --preset default`.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

ORIGIN = "http://127.0.0.1:8765"
BIG_ICON = 8 << 20

# The More Games button on the home scene of an iPhone 5-class device, in design units.
OPEN_SCRIPT = """wait 4
tap 58 980
wait 2
expect-scene scene_home
"""
IDLE_SCRIPT = """wait 6
expect-scene scene_home
"""


def catalogue(case, site):
    if case == "empty20k":
        return {"apps": [{} for _ in range(20000)]}
    if case == "named10k":
        return {"apps": [{"name": "Sunny Puzzle Park number %05d" % i} for i in range(10000)]}
    if case == "longname":
        return {"apps": [{"name": "Long" + "a" * (1000000 - 4)}]}
    if case == "longwords":
        return {"apps": [{"name": "Many words " * (1000000 // 11)}]}
    if case in ("bigicons", "icons1mb"):
        os.makedirs(os.path.join(site, "big"), exist_ok=True)
        icon = open(os.path.join(site, "icons", "game1.png"), "rb").read()
        size = BIG_ICON if case == "bigicons" else 1000000
        for i in range(40):
            # A whole picture, then padding: it still decodes.
            with open(os.path.join(site, "big", "%d.png" % i), "wb") as f:
                f.write(icon + b" " * (size - len(icon)))
        return {"apps": [{"name": "Big %d" % i, "icon": "%s/big/%d.png" % (ORIGIN, i)} for i in range(40)]}
    if case == "sample":
        return {"apps": [{"name": "Game %d" % i, "icon": "%s/icons/game%d.png" % (ORIGIN, i)}
                         for i in range(1, 6)]}
    raise SystemExit("unknown case " + case)


def run(game, assets, url, script, work):
    data = os.path.join(work, "data")
    shutil.rmtree(data, ignore_errors=True)
    path = os.path.join(work, "script.txt")
    with open(path, "w") as f:
        f.write(script)
    cmd = [game, "--headless", "--script", path, "--assets", assets, "--catalogue-url", url,
           "--data-dir", data, "--pictures-dir", os.path.join(work, "pics")]
    start = time.monotonic()
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(p.pid, 0)
    seconds = time.monotonic() - start
    err = p.stderr.read().decode(errors="replace")
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        print("  exit %d: %s" % (code, err.strip()[:300]), file=sys.stderr)
    return usage.ru_maxrss * 1024, seconds, usage.ru_oublock * 512


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", default="build/default/game/tarvennet")
    ap.add_argument("--server", default="build/default/tools/catalogue_server/catalogue_server")
    ap.add_argument("--assets", default="build/default/res")
    ap.add_argument("cases", nargs="*", default=["sample", "empty20k", "named10k", "longname", "longwords", "bigicons", "icons1mb"])
    a = ap.parse_args()
    mb = 1 << 20
    for case in a.cases:
        work = tempfile.mkdtemp(prefix="tv-moregames-")
        site = os.path.join(work, "site")
        shutil.copytree(os.path.join(a.assets, "assets/iPhone/moregames/sample/icons"),
                        os.path.join(site, "icons"))
        with open(os.path.join(site, "apps.json"), "w") as f:
            json.dump(catalogue(case, site), f)
        server = subprocess.Popen([a.server, "--root", site, "--rewrite-origin", "--quiet"],
                                  stdout=subprocess.PIPE, text=True)
        origin = server.stdout.readline().split()[-1]
        url = origin + "/apps.json?app=tarvennet"
        try:
            rss, secs, written = run(a.game, a.assets, url, OPEN_SCRIPT, work)
            idle_rss, idle_secs, _ = run(a.game, a.assets, url, IDLE_SCRIPT, work)
        finally:
            server.terminate()
            server.wait()
            shutil.rmtree(work, ignore_errors=True)
        print("%-9s list opened: peak %7.1f MB, %7.2f s; not opened: peak %6.1f MB, %6.2f s; "
              "disk written %7.1f MB" % (case, rss / mb, secs, idle_rss / mb, idle_secs, written / mb))
        sys.stdout.flush()


if __name__ == "__main__":
    main()
