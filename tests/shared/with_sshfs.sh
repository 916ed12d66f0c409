#!/usr/bin/env bash
# Runs a command with one folder mounted twice over sshfs from an sshd on
# 127.0.0.1, standing for two computers that share a data folder: each
# mount has its own connection and caches, and an flock taken on one is not
# seen on the other. The server, its host key and the client key are made
# for the run and removed after it. The command gets the folder as the
# server has it and the two mounts in KOLVEN_SERVER_DIR, KOLVEN_MOUNT_A and
# KOLVEN_MOUNT_B. Exits 77 (skipped) where sshd, sshfs or FUSE is missing.
set -euo pipefail

skip() { echo "skipped: $*"; exit 77; }
command -v sshfs >/dev/null || skip "sshfs is not installed"
[ -x /usr/sbin/sshd ] || skip "sshd is not installed"
[ -e /dev/fuse ] || skip "no /dev/fuse"

work=$(mktemp -d)
server_pid=
cleanup() {
  for m in "$work/a" "$work/b"; do
    mountpoint -q "$m" 2>/dev/null && { fusermount3 -u "$m" 2>/dev/null || fusermount -u "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true; }
  done
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/served" "$work/a" "$work/b" "$work/ssh"
ssh-keygen -q -t ed25519 -N '' -f "$work/ssh/host" >/dev/null
ssh-keygen -q -t ed25519 -N '' -f "$work/ssh/client" >/dev/null
cp "$work/ssh/client.pub" "$work/ssh/authorized_keys"
chmod 700 "$work/ssh"; chmod 600 "$work/ssh/authorized_keys"

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
# sshd insists on its privilege separation folder.
mkdir -p /run/sshd 2>/dev/null || true
/usr/sbin/sshd -D -e -f /dev/null \
  -o ListenAddress=127.0.0.1 -o Port="$port" -o HostKey="$work/ssh/host" \
  -o AuthorizedKeysFile="$work/ssh/authorized_keys" -o StrictModes=no \
  -o PasswordAuthentication=no -o KbdInteractiveAuthentication=no -o UsePAM=no \
  -o PermitRootLogin=prohibit-password -o PidFile=none \
  -o "Subsystem=sftp internal-sftp" 2>"$work/sshd.log" &
server_pid=$!

ssh_options=(-o IdentityFile="$work/ssh/client" -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null
             -o LogLevel=ERROR -o Port="$port")
for i in $(seq 1 100); do
  ssh "${ssh_options[@]}" -o BatchMode=yes "$(id -un)@127.0.0.1" true 2>/dev/null && break
  sleep 0.1
  [ "$i" -lt 100 ] || { cat "$work/sshd.log" >&2; skip "sshd did not start"; }
done

for m in a b; do
  sshfs "${ssh_options[@]}" "$(id -un)@127.0.0.1:$work/served" "$work/$m" 2>"$work/sshfs-$m.log" \
    || skip "sshfs cannot mount here: $(cat "$work/sshfs-$m.log")"
done

export KOLVEN_SERVER_DIR="$work/served" KOLVEN_MOUNT_A="$work/a" KOLVEN_MOUNT_B="$work/b"
"$@"
