#!/usr/bin/env bash
# Throw-away keys for the updater's end-to-end test, written into FOLDER:
#   ca.pem, server.key, server.pem   a certificate authority and a certificate for 127.0.0.1
#   release.pub, release.key         the minisign key pair the test shell trusts
#   stranger.pub, stranger.key       another minisign key pair, trusted by nobody
set -euo pipefail

if (($# != 1)); then
  echo "usage: $0 FOLDER" >&2
  exit 2
fi
cd "$1"

openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 \
  -subj "/CN=Coffermaster updater test CA" -keyout ca.key -out ca.pem 2>/dev/null
openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
  -subj "/CN=127.0.0.1" -keyout server.key -out server.csr 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' > server.ext
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 \
  -extfile server.ext -out server.pem 2>/dev/null

minisign -G -W -p release.pub -s release.key >/dev/null
minisign -G -W -p stranger.pub -s stranger.key >/dev/null
