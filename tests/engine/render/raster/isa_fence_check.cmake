# The ISA fence check: the AVX2 kernels' object may define no weak symbol outside the kernels' own
# namespace. A weak symbol is an inline function or template instance every object may carry and
# the linker keeps one of; built for AVX2, the portable path could end up calling it on a CPU
# without AVX2. Symbols of the kernels themselves are local (anonymous namespace) or in
# easel::raster::avx2.
#
# Unoptimised and instrumented builds, and clang's (STRICT off), emit inline functions out of line
# where they are used; there the check is that none of those copies holds an AVX (VEX-encoded)
# instruction, which is what the fence guarantees.
#
#   cmake -DNM=nm -DOBJDUMP=objdump -DSTRICT=ON -DOBJECTS="a.o|b.o|..."
#         -DOBJECT_NAME=quad_raster_avx2.cpp.o -P isa_fence_check.cmake
# Runs a tool on the object, its output in the variable named out.
function(read_object out tool)
  execute_process(COMMAND "${tool}" ${ARGN} "${object}" OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "isa fence: ${tool} failed on ${object}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(REPLACE "|" ";" objects "${OBJECTS}")
set(object "")
foreach(candidate IN LISTS objects)
  if(candidate MATCHES "${OBJECT_NAME}$")
    set(object "${candidate}")
  endif()
endforeach()
if(NOT object)
  message(FATAL_ERROR "isa fence: no ${OBJECT_NAME} among the engine's objects")
endif()
read_object(symbols "${NM}" -C --defined-only)
string(REPLACE "\n" ";" lines "${symbols}")
set(outside "")
set(count 0)
foreach(line IN LISTS lines)
  # "address type name": W and V are weak, u a unique global (also kept once by the linker).
  if(line MATCHES "^[0-9a-f]+ ([WVu]) (.*)$")
    set(name "${CMAKE_MATCH_2}")
    if(NOT name MATCHES "^easel::raster::avx2::")
      string(APPEND outside "  ${name}\n")
      math(EXPR count "${count} + 1")
    endif()
  endif()
endforeach()
if(count GREATER 0 AND NOT STRICT)
  # The disassembly, function by function: "<name>:" starts one, AVX instructions start with v.
  read_object(listing "${OBJDUMP}" -d -C --no-show-raw-insn)
  string(REPLACE "\n" ";" listing "${listing}")
  set(function "")
  set(encoded "")
  set(count 0)
  foreach(line IN LISTS listing)
    if(line MATCHES "^[0-9a-f]+ <(.*)>:$")
      set(function "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^ *[0-9a-f]+:\tv[a-z0-9]+ " AND NOT function MATCHES "^easel::raster::avx2::"
           AND NOT function MATCHES "\\(anonymous namespace\\)")
      string(FIND "${outside}" "  ${function}\n" known)
      string(FIND "${encoded}" "  ${function}\n" listed)
      if(known GREATER -1 AND listed EQUAL -1)
        string(APPEND encoded "  ${function}\n")
        math(EXPR count "${count} + 1")
      endif()
    endif()
  endforeach()
  set(outside "${encoded}")
endif()
if(count GREATER 0)
  message(FATAL_ERROR "isa fence: ${OBJECT_NAME} defines ${count} weak symbols outside "
                      "easel::raster::avx2, shared code built for AVX2:\n${outside}")
endif()
message(STATUS "isa fence: ${OBJECT_NAME} holds no shared code built for AVX2")
