# Writes OUT from the UTF-8 text file IN as Windows INI text: GBK with CRLF lines.
# cmake -DIN=<utf-8 file> -DOUT=<file> -DICONV=<iconv> -P togbk.cmake
file(READ ${IN} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT}.utf8 "${text}")
execute_process(COMMAND ${ICONV} -f UTF-8 -t GB18030 ${OUT}.utf8
                OUTPUT_FILE ${OUT}.new RESULT_VARIABLE failed)
file(REMOVE ${OUT}.utf8)
if(failed)
  file(REMOVE ${OUT}.new)
  message(FATAL_ERROR "cannot convert ${IN} to GBK")
endif()
file(RENAME ${OUT}.new ${OUT})
