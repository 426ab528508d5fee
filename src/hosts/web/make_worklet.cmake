# The worklet's script with the synthesiser's module in it, as base64, so
# the worklet is one file of the site and needs no fetch of its own.
execute_process(COMMAND base64 -w0 ${MODULE} OUTPUT_VARIABLE encoded RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "base64 failed on ${MODULE}")
endif()
file(READ ${TEMPLATE} text)
string(REPLACE "@SYNTH_MODULE@" "${encoded}" text "${text}")
file(WRITE ${OUT} "${text}")
