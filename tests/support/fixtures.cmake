# The database fixtures of a test run, declared once for the Linux tests and
# the Windows leg's (which reaches the same servers through Wine).
#
# tavrel_database_fixtures() adds the fixture "db": the private MariaDB server
# of the test run, started before the first test that needs it and stopped
# after the last one, whatever their outcome; and beside it a second one with
# a throwaway certificate that refuses TCP clients without TLS, part of the
# same fixture, since a test's fixtures are one name. It sets TEST_DB_STATE and
# TLS_DB_STATE, the servers' state folders, in the caller's scope.
set(TAVREL_TESTDB_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/testdb.sh)

function(tavrel_database_fixtures)
  set(TEST_DB_STATE ${CMAKE_BINARY_DIR}/testdb)
  set(TLS_DB_STATE ${CMAKE_BINARY_DIR}/tlsdb)
  add_test(NAME db_start COMMAND bash ${TAVREL_TESTDB_SCRIPT} start ${TEST_DB_STATE})
  add_test(NAME db_stop COMMAND bash ${TAVREL_TESTDB_SCRIPT} stop ${TEST_DB_STATE})
  add_test(NAME tls_db_start COMMAND ${CMAKE_COMMAND} -E env TAVREL_DB_TLS=1
           bash ${TAVREL_TESTDB_SCRIPT} start ${TLS_DB_STATE})
  add_test(NAME tls_db_stop COMMAND bash ${TAVREL_TESTDB_SCRIPT} stop ${TLS_DB_STATE})
  set_tests_properties(db_start tls_db_start PROPERTIES FIXTURES_SETUP db)
  set_tests_properties(db_stop tls_db_stop PROPERTIES FIXTURES_CLEANUP db)
  set(TEST_DB_STATE ${TEST_DB_STATE} PARENT_SCOPE)
  set(TLS_DB_STATE ${TLS_DB_STATE} PARENT_SCOPE)
endfunction()
