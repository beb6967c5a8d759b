#!/usr/bin/env python3
"""Writes the sound banks and the audio list the game reads at start.

From a list (tools/audio_list.json: bank name -> its "Buses" and "Events") it writes
Assets/Audio/SoundBanks/<name>.bank for every bank and Assets/Audio/GUIDs.txt: the banks first, then the
buses and the events, one line each: a GUID of ours (derived from the path, so it never changes) and the path.

The game treats any line holding the letters "bank" as a bank line, so an event path holding them would be
read as a bank and never load: such paths are warned about.
Usage: make_audio_banks.py [list] [audio folder]
"""
import json
import os
import sys
import uuid

NAMESPACE = uuid.UUID("6f1c2b9e-3d4a-4e8f-9a51-0c7d2e4b8a13")


def guid(path):
    return "{" + str(uuid.uuid5(NAMESPACE, path)) + "}"


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    list_path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "tools", "audio_list.json")
    audio = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "Assets", "Audio")
    with open(list_path) as f:
        banks = json.load(f)

    os.makedirs(os.path.join(audio, "SoundBanks"), exist_ok=True)
    bank_lines, bus_lines, event_lines = [], [], []
    for name, bank in banks.items():
        with open(os.path.join(audio, "SoundBanks", name + ".bank"), "w") as out:
            json.dump(bank, out, indent=4)
            out.write("\n")
        bank_lines.append(guid("bank:/" + name) + " bank:/" + name)
        for bus in bank.get("Buses", []):
            bus_lines.append(guid("bus:/" + bus) + " bus:/" + bus)
        for event in bank.get("Events", []):
            path = event["Path"]
            if "bank" in path:
                print("WARNING: the event path %s holds \"bank\" and will be read as a bank line" % path,
                      file=sys.stderr)
            event_lines.append(guid(path) + " " + path)

    with open(os.path.join(audio, "GUIDs.txt"), "w", newline="\n") as out:
        out.write("\n".join(bank_lines + bus_lines + event_lines) + "\n")
    print("wrote %d banks, %d buses and %d events" % (len(bank_lines), len(bus_lines), len(event_lines)))


if __name__ == "__main__":
    main()
