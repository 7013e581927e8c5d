# Extracts the message template. Run as a script:
#   cmake -DXGETTEXT=... -DOUTPUT=... -DSOURCES=a|b|... -DVERSION=... -DTEAM_URL=... -P template.cmake
#
# The translation-bugs line is written in the sources as "Report any translation bugs to <"
# TEAM_URL ">\n", its URL a build setting. xgettext does not expand macros and would record only
# the first piece, so the template gets the whole text that the program looks up.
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
file(WRITE ${OUTPUT} "${template}")
file(REMOVE ${OUTPUT}.tmp)
