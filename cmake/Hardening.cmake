# The hardening distributions give everything they ship (Debian's hardening=+all), for every target
# of the build; tests/hardening checks the built programs for it. A sanitizer build goes without:
# its runtime brings its own checks, and _FORTIFY_SOURCE's get in its way.
if(PASSGEN_SANITIZE)
    return()
endif()

add_compile_options(-fstack-protector-strong
                    # Checks that need the optimiser; a debug build goes without them. MinGW-w64
                    # gives them too, through the libssp that the stack protector links.
                    "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
if(WIN32)
    # Address-space layout randomisation with high entropy and a non-executable data area;
    # MinGW's libssp, which the stack protector needs, is linked statically with the rest.
    add_link_options(-fstack-protector-strong LINKER:--dynamicbase,--high-entropy-va,--nxcompat)
else()
    add_compile_options(-fstack-clash-protection -fcf-protection)
    # Position-independent executables; the relocation table read-only once resolved, all of it at
    # start; no executable stack.
    include(CheckPIESupported)
    check_pie_supported()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    add_link_options(LINKER:-z,relro,-z,now LINKER:-z,noexecstack)
endif()
