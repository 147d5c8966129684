# Writes a prepared catalogue beside the built program, or brings the one there up to this
# version: a developer's catalogue is never replaced.
execute_process(COMMAND "${MKCATALOGUE}" --current "${CATALOGUE}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "foliot-mkcatalogue failed for ${CATALOGUE}")
endif()
