# Windows: each program carries the four-part version in its version
# resource, as the suite's programs do (Explorer's Details tab).
enable_language(RC)
set(VEDEV_VERSAO_VIRGULAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},${VEDEV_VERSION_BUILD}")
set(VEDEV_VERSAO_TEXTO "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${VEDEV_VERSION_BUILD}")
foreach(programa vedev vedev-gerar vedev-conferir vedev-demo)
    set(VEDEV_PROGRAMA ${programa})
    configure_file(${CMAKE_SOURCE_DIR}/tools/windows/versao.rc.in ${CMAKE_BINARY_DIR}/versao-${programa}.rc @ONLY)
    target_sources(${programa} PRIVATE ${CMAKE_BINARY_DIR}/versao-${programa}.rc)
endforeach()
# GCC's runtime goes into each program; the Qt libraries bring their own copy.
foreach(programa vedev vedev-gerar vedev-conferir vedev-demo)
    target_link_options(${programa} PRIVATE -static-libgcc -static-libstdc++)
endforeach()
install(TARGETS vedev vedev-gerar vedev-conferir vedev-demo RUNTIME DESTINATION .)
