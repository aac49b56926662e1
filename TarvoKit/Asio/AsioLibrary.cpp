// Asio's and Beast's own compiled code, once for every program that uses them. The build defines
// BOOST_ASIO_SEPARATE_COMPILATION and BOOST_BEAST_SEPARATE_COMPILATION everywhere, so their headers
// only declare what is defined here instead of every file compiling it again.

#include <boost/asio/impl/src.hpp>
#include <boost/asio/ssl/impl/src.hpp>
#include <boost/beast/src.hpp>
