# Extracts the message template. Run as a script:
#   cmake -DXGETTEXT=... -DOUTPUT=... -DSOURCES=a|b|... -DVERSION=... -DTEAM_URL=... -P template.cmake
#
# The translation-bugs line is written in the sources as "Report any translation bugs to <"
# TEAM_URL ">\n", its URL a build setting. xgettext does not expand macros and would record only
# the first piece, so the template gets the whole text that the program looks up.
#
# The two quotation-mark keys are looked up through named constants (the look-up compares the
# result with the key's own address), which xgettext cannot see; they are added when missing.
string(REPLACE "|" ";" SOURCES "${SOURCES}")
execute_process(
  COMMAND ${XGETTEXT} --language=C++ --from-code=UTF-8 --force-po
    --add-comments=TRANSLATORS: --keyword=dcgettext:2 --keyword=catalogue_text --keyword=gettext --keyword=_ --keyword=N_
    --package-name=wrenkit --package-version=${VERSION} --msgid-bugs-address=${TEAM_URL}
    --output=${OUTPUT}.tmp ${SOURCES}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "xgettext failed")
endif()
file(READ ${OUTPUT}.tmp template)
string(REPLACE "\nmsgid \"Report any translation bugs to <\"\n"
  "\nmsgid \"Report any translation bugs to <${TEAM_URL}>\\n\"\n" template "${template}")
set(open_key_comment "the key \"`\" stands for the opening quotation mark around quoted text\n#. such as an operand in messages; translate it to your language's opening mark.")
set(close_key_comment "the key \"'\" stands for the closing quotation mark that matches your\n#. translation of \"`\".")
foreach(key IN ITEMS open close)
  if(key STREQUAL "open")
    set(msgid "`")
  else()
    set(msgid "'")
  endif()
  string(FIND "${template}" "\nmsgid \"${msgid}\"\n" found)
  if(found EQUAL -1)
    string(APPEND template "\n#. TRANSLATORS: ${${key}_key_comment}\n"
      "#: support/quote/quote_marks.cpp\nmsgid \"${msgid}\"\nmsgstr \"\"\n")
  endif()
endforeach()
file(WRITE ${OUTPUT} "${template}")
file(REMOVE ${OUTPUT}.tmp)
