# A release build must bring its own database password: the development value is no secret.
# Included by CMakeLists.txt; also runs alone (cmake -DDORVI_RELEASE=ON -DDORVI_DB_PASSWORD=... -P).
set(DORVI_DEV_DB_PASSWORD "dorviPavrel#dev018")
if(DORVI_RELEASE)
  if("${DORVI_DB_PASSWORD}" STREQUAL "" OR "${DORVI_DB_PASSWORD}" STREQUAL "${DORVI_DEV_DB_PASSWORD}")
    message(FATAL_ERROR "DORVI_RELEASE is on but DORVI_DB_PASSWORD is the development password: "
                        "pass the release password with -DDORVI_DB_PASSWORD=...")
  endif()
endif()
