# SEND.BAT - sends a file to the caller for NOVRADEX's D command.
#
# The door runs this script with /bin/sh (never through a shell command
# line) and passes:
#   $1 connect speed ("9600" in a local session)
#   $2 port number (0 in a local session)
#   $3 the file to send, full path
#   $4 the protocol letter from PROTOCOL.DAT
#   $5 port base address, $6 IRQ (empty in a local session)
#   $7 port speed
#   $8 the caller's line: a descriptor number, the door's relay on every
#      line (it does the telnet escaping on a telnet line): send plain
#      bytes to it. Empty when there is no caller line (a local session).
#      The "stdio" and device-path branches below serve scripts that pass
#      such lines on.
#
# The result goes to the file named by $DSZLOG (when set), as one line in
# DSZ's format: the status code in column 1 (E error, L carrier lost,
# anything else success), characters per second in columns 20-23 and the
# number of errors in columns 30-31. The exit status is not used.
#
# This script is the sysop's: change the programs and their options here,
# and add a protocol letter both here and in PROTOCOL.DAT.

file=$3
letter=$4
line=$8

case "$letter" in
  X) protocol=--xmodem; code=S ;;
  Y) protocol=--ymodem; code=S ;;
  Z) protocol=--zmodem; code=Z ;;
  *) echo "SEND.BAT: no transfer program for protocol '$letter'" >&2; protocol= ;;
esac

# fit VALUE MAX: a number kept within its columns, so that the columns
# after it stay where the door reads them.
fit() {
  if [ "$1" -gt "$2" ]; then echo "$2"; else echo "$1"; fi
}

result() {
  # result CODE CPS ERRORS
  [ -n "$DSZLOG" ] || return 0
  printf '%s %6s %5s bps %4s cps %3s errors\r\n' "$1" "$(fit "$size" 999999)" "$(fit "$speed" 99999)" \
    "$(fit "$2" 9999)" "$(fit "$3" 999)" >"$DSZLOG"
}

speed=$1
case "$speed" in ''|*[!0-9]*) speed=0 ;; esac
size=0
[ -f "$file" ] && size=$(wc -c <"$file" | tr -d ' ')

if [ -z "$protocol" ] || [ ! -f "$file" ]; then
  result E 0 1
  exit 1
fi

# Zmodem escapes every control character (--escape): some BBS hosts
# rewrite the door's output on its way to the caller (ENiGMA turns each
# line feed into CR LF), and a stream without raw control bytes passes them
# unharmed. It costs about 22% more bytes on a packed archive; take
# --escape out when every caller reaches the door on a line that passes
# bytes unchanged. Xmodem and Ymodem cannot escape and need such a line.
send() {
  if [ "$letter" = Z ]; then
    sz "$protocol" --escape --binary --quiet -- "$file"
  else
    sz "$protocol" --binary --quiet -- "$file"
  fi
}

start=$(date +%s)
case "$line" in
  '')
    echo "SEND.BAT: no caller line" >&2
    result E 0 1
    exit 1 ;;
  stdio)
    send ;;
  /*)
    send <"$line" >"$line" ;;
  *[!0-9]*)
    echo "SEND.BAT: unusable line '$line'" >&2
    result E 0 1
    exit 1 ;;
  *)
    send <&"$line" >&"$line" ;;
esac
status=$?
seconds=$(( $(date +%s) - start ))
[ "$seconds" -gt 0 ] || seconds=1

if [ "$status" -eq 0 ]; then
  result "$code" $((size / seconds)) 0
else
  result E 0 1
fi
exit "$status"
