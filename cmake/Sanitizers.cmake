# One sanitizer set per build folder: ASan+UBSan for the whole suite, TSan for concurrency tests.
if(ZTG_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(ZTG_SANITIZE STREQUAL "thread")
  # -Wtsan only says that TSan cannot see the fences Asio's handlers use (a limit of the
  # sanitizer, not a fault of the code); left on, it would fail the CI build.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -Wno-tsan)
  add_link_options(-fsanitize=thread)
elseif(NOT ZTG_SANITIZE STREQUAL "")
  message(FATAL_ERROR "Unknown ZTG_SANITIZE value '${ZTG_SANITIZE}'")
endif()
