# Warnings and defines shared by every target of ours (not by Qt's generated plugin code).
function(tarvio_defaults target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    target_compile_definitions(${target} PRIVATE
        QT_NO_KEYWORDS_FOR_SIGNALS=0 QT_DISABLE_DEPRECATED_BEFORE=0x060400)
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

# One static library per area of the application, each with its own QML module
# (URI Tarvio.<Area>), so areas build and test on their own.
#   tarvio_area(NAME tarvio_home URI Tarvio.Home DIR home LIBS tarvio_ui ...)
# Sources (*.cpp, *.h) and QML files (*.qml) under src/<DIR> are picked up by glob.
function(tarvio_area)
    cmake_parse_arguments(A "" "NAME;URI;DIR" "LIBS;RESOURCES" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
        ${A_DIR}/*.cpp ${A_DIR}/*.h)
    file(GLOB_RECURSE qml_files CONFIGURE_DEPENDS
        RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
        ${A_DIR}/*.qml ${A_DIR}/*.js)
    qt_add_library(${A_NAME} STATIC)
    target_sources(${A_NAME} PRIVATE ${sources})
    string(REPLACE "." "/" uri_dir ${A_URI})
    foreach(f IN LISTS qml_files)
        get_filename_component(base ${f} NAME)
        set_source_files_properties(${f} PROPERTIES QT_RESOURCE_ALIAS ${base})
    endforeach()
    # The modules whose types this one's QML and C++ properties use, so that the QML
    # tooling resolves them (QColor and QFont come from QtQuick).
    set(deps QtQuick)
    foreach(lib IN LISTS A_LIBS)
        get_property(uri GLOBAL PROPERTY TARVIO_URI_${lib})
        if(uri)
            list(APPEND deps ${uri})
        endif()
    endforeach()
    set_property(GLOBAL PROPERTY TARVIO_URI_${A_NAME} ${A_URI})
    qt_add_qml_module(${A_NAME}
        URI ${A_URI}
        VERSION 1.0
        DEPENDENCIES ${deps}
        RESOURCE_PREFIX /
        OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/${uri_dir}
        QML_FILES ${qml_files}
        RESOURCES ${A_RESOURCES}
        )
    tarvio_defaults(${A_NAME})
    target_link_libraries(${A_NAME} PUBLIC ${A_LIBS})
    # The generated type registration includes QML_ELEMENT headers by bare file name.
    set(header_dirs "")
    foreach(f IN LISTS sources)
        if(f MATCHES "\\.h$")
            get_filename_component(d ${CMAKE_CURRENT_SOURCE_DIR}/${f} DIRECTORY)
            list(APPEND header_dirs ${d})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES header_dirs)
    target_include_directories(${A_NAME} PRIVATE ${header_dirs})

    # Consumers link <name>_qml: the library, its QML plugin, and a source file that
    # imports the static plugin so the module's types and files are found at run time.
    string(REPLACE "." "_" plugin_class ${A_URI})
    set(import_cpp ${CMAKE_CURRENT_BINARY_DIR}/${A_NAME}_qml_import.cpp)
    file(CONFIGURE OUTPUT ${import_cpp}
        CONTENT "#include <QtQml/qqmlextensionplugin.h>\nQ_IMPORT_QML_PLUGIN(${plugin_class}Plugin)\n")
    add_library(${A_NAME}_qml INTERFACE)
    target_sources(${A_NAME}_qml INTERFACE ${import_cpp})
    target_link_libraries(${A_NAME}_qml INTERFACE ${A_NAME} ${A_NAME}plugin)
    foreach(lib IN LISTS A_LIBS)
        if(TARGET ${lib}_qml)
            target_link_libraries(${A_NAME}_qml INTERFACE ${lib}_qml)
        endif()
    endforeach()
endfunction()
