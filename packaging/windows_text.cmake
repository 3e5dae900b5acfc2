# cmake -DIN=README.md -DOUT=README.md -P windows_text.cmake
# A text file of the source tree as the Windows ZIP holds it: lines ended in
# CR LF, and every link or picture that points into the source tree (which the
# ZIP does not hold) says so in words.
file(READ ${IN} text)
# ![what](path) -> what: path, in the source tree
string(REGEX REPLACE "!\\[([^]]*)\\]\\(([^):]+)\\)" "\\1: \\2, in the source tree" text "${text}")
# [what](path) -> what (path, in the source tree)
string(REGEX REPLACE "\\[([^]]*)\\]\\(([^):]+)\\)" "\\1 (\\2, in the source tree)" text "${text}")
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
