# One subcommand's --help, as CLI11 lays it out, as a roff subsection: the usage line as its
# title, the description, and each positional and option as a tagged paragraph. The help
# options themselves are left out.
function roff(text) {
  gsub(/\\/, "\\e", text)
  gsub(/-/, "\\-", text)
  return text
}
function flush() {
  if (name != "" && name !~ /^-h,--help/ && name !~ /^--help-all/) {
    split(name, word, " ")
    rest = substr(name, length(word[1]) + 2)
    printf ".TP\n\\fB%s\\fR%s\n%s\n", roff(word[1]), rest == "" ? "" : " \\fI" roff(rest) "\\fR",
           roff(description)
  }
  name = ""
}
!seen_usage && /^Usage: / {
  seen_usage = 1
  printf ".SS \"%s\"\n%s\n", roff(substr($0, 8)), roff(about)
  next
}
!seen_usage { about = about == "" ? $0 : about " " $0; next }
/^[^ ]/ || /^$/ { flush(); next }
# A name too long for its column stands alone, its description on the lines below.
substr($0, 1, 30) ~ /^ +$/ && length($0) > 30 {
  sub(/^ +/, "")
  description = description == "" ? $0 : description " " $0
  next
}
/^  [^ ]/ {
  flush()
  if (length($0) > 30 && substr($0, 30, 1) == " ") {
    name = substr($0, 3, 28)
    description = substr($0, 31)
  } else {
    name = substr($0, 3)
    description = ""
  }
  sub(/ +$/, "", name)
  sub(/^ +/, "", description)
}
END { flush() }
