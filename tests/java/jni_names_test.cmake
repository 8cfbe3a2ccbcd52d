# Checks the JNI name mangling against names the JDK's own header generator gives (javac -h).
# Run as: cmake -DNAMES_MODULE=<jni_names.cmake> -P jni_names_test.cmake
include("${NAMES_MODULE}")

set(cases
  "com/cobaltfern/gleamplate/GameActivity=com_cobaltfern_gleamplate_GameActivity"
  "com/cobaltfern/gleamplate/Feedback=com_cobaltfern_gleamplate_Feedback"
  "org/cocoa_bar/Game_Activity=org_cocoa_1bar_Game_1Activity"
  "a_b/Café=a_1b_Caf_000e9"
  "a_b/Café$Inner=a_1b_Caf_000e9_00024Inner"
  "x/Choc𝒜=x_Choc_0d835_0dc9c"
  "Top9=Top9")
set(failed 0)
foreach(case IN LISTS cases)
  string(FIND "${case}" "=" at)
  string(SUBSTRING "${case}" 0 ${at} name)
  math(EXPR at "${at} + 1")
  string(SUBSTRING "${case}" ${at} -1 expected)
  gleamplate_jni_mangle(got "${name}")
  if(NOT got STREQUAL expected)
    message(SEND_ERROR "'${name}' mangles to '${got}', not '${expected}'")
    math(EXPR failed "${failed} + 1")
  endif()
endforeach()
list(LENGTH cases count)
math(EXPR passed "${count} - ${failed}")
message(STATUS "${passed} passed, ${failed} failed")
