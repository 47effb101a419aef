# Runs lupdate over the sources into a copy of the English translation and
# fails on any text it leaves unfinished (new or changed in the sources, not
# yet translated) or vanished (gone from the sources). The translation in the
# source tree is left as it is.
#
# cmake -DLUPDATE=... "-DLUPDATE_OPTIONS=..." "-DSOURCES=..." -DTS_FILE=...
#       -DWORK_DIR=... -P CheckTranslations.cmake
separate_arguments(options UNIX_COMMAND "${LUPDATE_OPTIONS}")
separate_arguments(sources UNIX_COMMAND "${SOURCES}")
file(MAKE_DIRECTORY ${WORK_DIR})
set(copy ${WORK_DIR}/mailvane_en.ts)
file(COPY_FILE ${TS_FILE} ${copy})
execute_process(COMMAND ${LUPDATE} ${options} ${sources} -ts ${copy}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "lupdate failed (${result}):\n${output}")
endif()

file(READ ${copy} text)
string(REGEX MATCHALL "<source>[^<]*(<byte[^>]*>[^<]*)*</source>[^<]*(<[a-z]+comment>[^<]*</[a-z]+comment>[^<]*)*<translation type=\"(unfinished|vanished|obsolete)\""
       stale "${text}")
list(LENGTH stale count)
if(count GREATER 0)
    string(REPLACE ";" "\n" listing "${stale}")
    message(FATAL_ERROR "${count} text(s) of translations/mailvane_en.ts are out of date; run "
                        "`cmake --build build --target mailvane-update-translations` and translate them:\n${listing}")
endif()
string(FIND "${text}" "type=\"unfinished\"" unfinished)
string(FIND "${text}" "type=\"vanished\"" vanished)
string(FIND "${text}" "type=\"obsolete\"" obsolete)
if(NOT unfinished EQUAL -1 OR NOT vanished EQUAL -1 OR NOT obsolete EQUAL -1)
    message(FATAL_ERROR "translations/mailvane_en.ts has unfinished or obsolete entries after lupdate")
endif()
message(STATUS "Every text of the interface is translated")
