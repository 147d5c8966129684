# Writes a prepared catalogue unless one is already there: a user's catalogue is never replaced.
if(NOT EXISTS "${CATALOGUE}")
  execute_process(COMMAND "${MKCATALOGUE}" "${CATALOGUE}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "foliot-mkcatalogue failed for ${CATALOGUE}")
  endif()
endif()
