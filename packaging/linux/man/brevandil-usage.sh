#!/bin/sh
# Stands in for brevandil when help2man asks it for --help. The program takes no arguments (it opens its
# window whatever it is given), so it has no --help of its own; its page is packaging/linux/man/brevandil.h2m
# under this one usage line, and help2man has the version from the build (--version-string).
case "${1:-}" in
  --help) echo "Usage: brevandil" ;;
  *) echo "brevandil-usage.sh: help2man asks only for --help" >&2; exit 2 ;;
esac
