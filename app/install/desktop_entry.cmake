# Writes the menu entry at install time for whatever prefix was chosen: the
# prefix may hold blanks, quotes, "$", "%" or backslashes, and each key's
# value is escaped by the rules of the Desktop Entry format so that the entry
# still names the program. Included by the install script with
# TAVREL_DIR, TAVREL_ICON, TAVREL_TEMPLATE and TAVREL_ENTRY set.

# A string value: backslash, line breaks and tabs as escape sequences.
function(tavrel_desktop_string text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\n" "\\n" text "${text}")
  string(REPLACE "\r" "\\r" text "${text}")
  string(REPLACE "\t" "\\t" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# One argument of Exec: between double quotes, with ", `, $ and \ escaped by
# a backslash inside them, "%" doubled (a field code otherwise), then the
# whole escaped once more as a string value, the rule applied first when read.
function(tavrel_desktop_exec_argument text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "`" "\\`" text "${text}")
  string(REPLACE "$" "\\$" text "${text}")
  string(REPLACE "%" "%%" text "${text}")
  tavrel_desktop_string("\"${text}\"" text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

tavrel_desktop_exec_argument("${TAVREL_DIR}/tavrel" TAVREL_EXEC)
tavrel_desktop_string("${TAVREL_DIR}" TAVREL_PATH)
tavrel_desktop_string("${TAVREL_ICON}" TAVREL_ICON_VALUE)
configure_file("${TAVREL_TEMPLATE}" "${TAVREL_ENTRY}" @ONLY)
message(STATUS "Installing: ${TAVREL_ENTRY}")
