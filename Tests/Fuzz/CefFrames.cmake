# Fuzz targets of the CEF stand-in: frames from Chromium's pipe and from the
# render-process socket, as the browser process reads them. Included at the
# end of this folder's CMakeLists.txt; they read the stand-in's own headers.
include_directories(${CMAKE_SOURCE_DIR}/Platform/Cef/Src)
quandrel_fuzz_target(NAME cef_cdp_frame SOURCES ${CMAKE_CURRENT_LIST_DIR}/CefCdpFrameFuzz.cpp LINK cef Win32)
quandrel_fuzz_target(NAME cef_renderer_frame SOURCES ${CMAKE_CURRENT_LIST_DIR}/CefRendererFrameFuzz.cpp LINK cef Win32)
