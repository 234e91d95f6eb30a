# The XML node tree and parser classes of Netfold.dll, with the platform's DOM parser.
suite_test(test_netfold_xml
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/XmlTreeTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ZEMAXmlParserTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/XmlStartTagsTest.cpp
          # internal to the library, so compiled in
          ${SUITE_ROOT}/Netfold/XmlStartTags.cpp
  LIBS Netfold Wcl ole32 oleaut32)
