# Windows: each program carries the four-part version in its version
# resource, as the suite's programs do (Explorer's Details tab).
enable_language(RC)
set(VEDEV_VERSAO_VIRGULAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},${VEDEV_VERSION_BUILD}")
set(VEDEV_VERSAO_TEXTO "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${VEDEV_VERSION_BUILD}")
foreach(programa vedev vedev-gerar vedev-conferir vedev-demo)
    set(VEDEV_PROGRAMA ${programa})
    set(VEDEV_MANIFESTO ${CMAKE_SOURCE_DIR}/tools/windows/vedev.manifest)
    configure_file(${CMAKE_SOURCE_DIR}/tools/windows/versao.rc.in ${CMAKE_BINARY_DIR}/versao-${programa}.rc @ONLY)
    target_sources(${programa} PRIVATE ${CMAKE_BINARY_DIR}/versao-${programa}.rc)
endforeach()
foreach(programa vedev-gerar vedev-conferir vedev-demo)
    target_sources(${programa} PRIVATE ${CMAKE_SOURCE_DIR}/tools/windows/ConsoleUtf8.cpp)
endforeach()
# GCC's run-time libraries stay shared (packed beside the programs): one copy
# for the programs and the Qt libraries, so exceptions and allocations cross
# between them safely.
install(TARGETS vedev vedev-gerar vedev-conferir vedev-demo RUNTIME DESTINATION .)
