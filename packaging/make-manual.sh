#!/bin/sh
# Makes the manual page from the program's own help: the options of ombrith
# and of ombrith render, with their groups, values and descriptions, go into
# the hand-written page where it says @OPTIONS@ and @RENDER_OPTIONS@, so the
# page lists exactly the options the built program takes.
#
#   make-manual.sh BINARY TEMPLATE VERSION DATE OUT
set -eu
binary=$1 template=$2 version=$3 date=$4 out=$5

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
"$binary" --help >"$tmp/help"
"$binary" render --help >"$tmp/render-help"

# The help's option entries as roff: a group heading becomes .SS, each
# option a tagged paragraph, its description joined from its lines.
to_roff() {
  awk '
    function roff(text) {
      gsub(/\\/, "\\e", text)
      if (text ~ /^[.\047]/) text = "\\&" text
      return text
    }
    function name(text) { gsub(/-/, "\\-", text); return "\\fB" text "\\fP" }
    function value(text,    parts, n, i, result) {
      if (text == "") return ""
      n = split(text, parts, "|")
      result = ""
      for (i = 1; i <= n; i++) result = result (i > 1 ? "|" : "") "\\fI" parts[i] "\\fP"
      return result
    }
    function flush() {
      if (entry != "") { print ".TP"; print entry; print roff(description) }
      entry = ""; description = ""
    }
    /^[A-Za-z][A-Za-z ]*:$/ {
      flush()
      group = substr($0, 1, length($0) - 1)
      in_options = group != "Subcommands"
      if (in_options && group != "Options") print ".SS " group
      next
    }
    !in_options { next }
    /^  -/ {
      flush()
      line = substr($0, 3)
      split_at = match(line, /  +/)
      head = split_at ? substr(line, 1, split_at - 1) : line
      description = split_at ? substr(line, split_at + RLENGTH) : ""
      repeat = sub(/ \.\.\.$/, "", head)
      word = index(head, " ")
      names = word ? substr(head, 1, word - 1) : head
      n = split(names, list, ",")
      entry = ""
      for (i = 1; i <= n; i++) entry = entry (i > 1 ? ", " : "") name(list[i])
      if (word) entry = entry " " value(substr(head, word + 1))
      if (repeat) entry = entry " ..."
      next
    }
    /^    / {
      text = $0; sub(/^ +/, "", text)
      description = description (description == "" ? "" : " ") text
      next
    }
    END { flush() }
  ' "$1"
}
to_roff "$tmp/help" >"$tmp/options"
to_roff "$tmp/render-help" >"$tmp/render-options"

awk -v version="$version" -v date="$date" -v options="$tmp/options" -v render_options="$tmp/render-options" '
  $0 == "@OPTIONS@" { while ((getline line < options) > 0) print line; next }
  $0 == "@RENDER_OPTIONS@" { while ((getline line < render_options) > 0) print line; next }
  { gsub(/@VERSION@/, version); gsub(/@DATE@/, date); print }
' "$template" >"$tmp/page"
mv "$tmp/page" "$out"
