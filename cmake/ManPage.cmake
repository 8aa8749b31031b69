# Writes a program's man page from its --help text, so that the two cannot disagree.
# -DPROGRAM=the program's path -DNAME= -DVERSION= -DOUTPUT=
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NAME} --help failed: ${status}")
endif()

# roff: a backslash is written \e, and a line must not start with a control character.
string(REPLACE "\\" "\\e" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(REGEX MATCH "\n([^\n]*)" summary "${help}")
string(STRIP "${summary}" summary)
string(REGEX REPLACE ", then waits for a key\\.$" "" summary "${summary}")

file(WRITE ${OUTPUT} ".TH ${NAME} 1 \"\" \"curveplots ${VERSION}\" \"User Commands\"
.SH NAME
${NAME} \\- ${summary}
.SH SYNOPSIS
.B ${NAME}
.SH DESCRIPTION
.nf
${help}.fi
")
