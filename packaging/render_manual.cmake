# cmake -DRENDER="tool;args" -DPAGE=page.1 -DOUT=page.txt -P render_manual.cmake
# Renders a manual page to plain text: no overstrikes for bold or underline,
# no trailing blanks, lines ended in CR LF.
execute_process(COMMAND ${RENDER} ${PAGE} OUTPUT_VARIABLE text
  COMMAND_ERROR_IS_FATAL ANY)
string(ASCII 8 backspace)
string(REGEX REPLACE "[^\n]${backspace}" "" text "${text}")
string(REGEX REPLACE "[ \t]+\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
