# AddressSanitizer and UndefinedBehaviorSanitizer: every object and every link, so that what
# one target passes to another is checked on both sides.
if(CURVEPLOTS_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
