# Seed progress databases, made at build time from one schema:
#   ${DORVI_APP_DIR}/assets/db/info.idev            plain SQLite (desktop)
#   ${DORVI_APP_DIR}/assets/db/info_protected.idev  encrypted with the key derived from DORVI_DB_PASSWORD (devices)
# The app derives the same key from the same build setting (BuildConfig::DbPassword).

find_package(Python3 REQUIRED COMPONENTS Interpreter)
find_program(DORVI_SQLCIPHER_CLI sqlcipher REQUIRED)

set(DORVI_SEED_SCHEMA ${CMAKE_SOURCE_DIR}/tools/seeddb/schema.sql)
set(DORVI_SEED_TOOL ${CMAKE_SOURCE_DIR}/tools/seeddb/make_seed.py)
set(DORVI_SEED_DIR ${DORVI_APP_DIR}/assets/db)

# The password reaches the tool through a file readable by the owner only, not on a command line.
set(DORVI_SEED_PASSWORD_FILE ${DORVI_GENERATED}/db_password.txt)
file(CONFIGURE OUTPUT ${DORVI_SEED_PASSWORD_FILE} CONTENT "${DORVI_DB_PASSWORD}" @ONLY)
file(CHMOD ${DORVI_SEED_PASSWORD_FILE} PERMISSIONS OWNER_READ OWNER_WRITE)

# The same strength rule as the key derivation: 8-32 characters, no line break, not starting with
# ".", an upper-case and a lower-case letter, and a digit or a symbol.
string(LENGTH "${DORVI_DB_PASSWORD}" _dorvi_pw_len)
set(DORVI_DB_PASSWORD_STRONG FALSE)
if(_dorvi_pw_len GREATER_EQUAL 8 AND _dorvi_pw_len LESS_EQUAL 32
   AND "${DORVI_DB_PASSWORD}" MATCHES "[A-Z]" AND "${DORVI_DB_PASSWORD}" MATCHES "[a-z]"
   AND "${DORVI_DB_PASSWORD}" MATCHES "[^A-Za-z_]" AND NOT "${DORVI_DB_PASSWORD}" MATCHES "^\\."
   AND NOT "${DORVI_DB_PASSWORD}" MATCHES "[\r\n]")
  set(DORVI_DB_PASSWORD_STRONG TRUE)
endif()

set(_dorvi_seed_outputs ${DORVI_SEED_DIR}/info.idev)
if(DORVI_DB_PASSWORD_STRONG)
  list(APPEND _dorvi_seed_outputs ${DORVI_SEED_DIR}/info_protected.idev)
  set(_dorvi_seed_only)
else()
  message(WARNING "DORVI_DB_PASSWORD is not a strong password (8-32 characters, an upper-case and a "
                  "lower-case letter, a digit or a symbol, not starting with \".\"): the encrypted "
                  "seed info_protected.idev is not made and every database operation fails on devices. "
                  "Pass -DDORVI_DB_PASSWORD=<a strong password>.")
  set(_dorvi_seed_only --only plain)
  file(REMOVE ${DORVI_SEED_DIR}/info_protected.idev)
endif()

add_custom_command(OUTPUT ${_dorvi_seed_outputs}
  COMMAND ${Python3_EXECUTABLE} ${DORVI_SEED_TOOL} --schema ${DORVI_SEED_SCHEMA}
          --password-file ${DORVI_SEED_PASSWORD_FILE} --out ${DORVI_SEED_DIR}
          --sqlcipher ${DORVI_SQLCIPHER_CLI} ${_dorvi_seed_only}
  DEPENDS ${DORVI_SEED_SCHEMA} ${DORVI_SEED_TOOL} ${DORVI_SEED_PASSWORD_FILE}
  COMMENT "Making the seed progress databases"
  VERBATIM)
add_custom_target(seeddb DEPENDS ${_dorvi_seed_outputs})
add_dependencies(appdir seeddb)
