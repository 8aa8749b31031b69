# Writes INPUT to OUTPUT as a Windows text file: CR LF line ends.
#   cmake -DINPUT=FILE -DOUTPUT=FILE -P text_file.cmake
cmake_minimum_required(VERSION 3.25)
file(READ ${INPUT} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
