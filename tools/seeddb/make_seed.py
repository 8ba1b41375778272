#!/usr/bin/env python3
"""Makes the two seed progress databases from one schema, with the sqlcipher command line.

info.idev is a plain SQLite file (desktop); info_protected.idev is encrypted with the 16-byte
key derived from the database password (devices). Both are built under temporary names and
renamed into place, so a failed build never leaves half a seed behind.

    make_seed.py --schema schema.sql --password-file FILE --out DIR [--sqlcipher PATH]
"""
import argparse
import hashlib
import os
import re
import subprocess
import sys

WEAK = ("The password must be a strong password. It must be 8-32 characters long. It must contain "
        "at least one uppercase letter, at least one lowercase letter, and at least one number or symbol.")


def is_strong(password):
    if not 8 <= len(password) <= 32 or "\n" in password or "\r" in password:
        return False
    if password.startswith("."):
        return False
    return (re.search(r"[A-Z]", password) is not None
            and re.search(r"[a-z]", password) is not None
            and re.search(r"[^A-Za-z_]", password) is not None)


def derive_key_hex(password):
    """The 16-byte key as 32 hex digits: SHA-256 of the password repeated to 32 characters
    (as a 2-byte big-endian length and UTF-8), digits 17..48 of the hex digest."""
    if not is_strong(password):
        raise ValueError(WEAK)
    repeated = (password * (32 // len(password) + 1))[:32]
    data = repeated.encode("utf-8")
    digest = hashlib.sha256(len(data).to_bytes(2, "big") + data).hexdigest()
    return digest[17:49]


def run_sqlcipher(sqlcipher, path, script):
    proc = subprocess.run([sqlcipher, "-bail", path], input=script.encode("utf-8"),
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if proc.returncode != 0:
        sys.stderr.write(proc.stderr.decode("utf-8", "replace"))
        raise SystemExit("sqlcipher failed on %s" % path)


def build(sqlcipher, schema, target, key_hex):
    tmp = target + ".tmp"
    if os.path.exists(tmp):
        os.remove(tmp)
    head = ""
    if key_hex:
        # Key first: after the cipher pragmas the key would be taken as a passphrase.
        head = ("PRAGMA key = \"x'%s'\";\nPRAGMA cipher = 'aes-128-cbc';\n"
                "PRAGMA cipher_page_size = 1024;\n" % key_hex)
    script = head + "PRAGMA page_size = 1024;\nPRAGMA auto_vacuum = 0;\nBEGIN;\n" + schema + "\nCOMMIT;\n"
    run_sqlcipher(sqlcipher, tmp, script)
    os.replace(tmp, target)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--schema", required=True)
    ap.add_argument("--password-file", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--sqlcipher", default="sqlcipher")
    ap.add_argument("--only", choices=["plain", "protected"])
    args = ap.parse_args()

    with open(args.schema, encoding="utf-8") as f:
        schema = f.read()
    with open(args.password_file, encoding="utf-8") as f:
        password = f.read().rstrip("\n")
    os.makedirs(args.out, exist_ok=True)

    if args.only != "protected":
        build(args.sqlcipher, schema, os.path.join(args.out, "info.idev"), None)
    if args.only != "plain":
        try:
            key_hex = derive_key_hex(password)
        except ValueError as e:
            raise SystemExit("DORVI_DB_PASSWORD: %s" % e)
        build(args.sqlcipher, schema, os.path.join(args.out, "info_protected.idev"), key_hex)


if __name__ == "__main__":
    main()
