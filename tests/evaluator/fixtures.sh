# make_fixtures DIR: real files for the file tests. Times are set to the nanosecond.
make_fixtures() {
  local dir=$1
  cd "$dir" || exit 1
  printf 'x' >one_byte
  : >empty
  : >empty_other
  printf 'some text\n' >regular
  mkdir directory
  ln -s regular link_to_regular
  ln -s directory link_to_directory
  ln -s missing dangling_link
  ln regular hard_link
  mkfifo fifo
  python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' socket ||
    { echo "FAIL: no socket fixture (python3)"; exit 1; }
  : >set_user_id; chmod 4755 set_user_id
  : >set_group_id; chmod 2755 set_group_id
  mkdir sticky; chmod 1777 sticky
  : >executable; chmod 755 executable
  : >not_executable; chmod 644 not_executable
  : >private; chmod 600 private
  : >foreign
  # Owned by another user, and a block device node (of the first loop device): root's own.
  if declared root; then
    chown 65534:65534 foreign && mknod block_device b 7 0 ||
      { echo "FAIL: the fixtures of root (chown, mknod) cannot be made"; exit 1; }
  fi

  # Modification times one nanosecond apart, and two files with equal times.
  touch -d '2021-03-04 05:06:07.000000001' older
  touch -d '2021-03-04 05:06:07.000000002' newer
  touch -d '2021-03-04 05:06:07.000000001' same_time
  # -N: modified one nanosecond after the last access, and modified and accessed at once.
  : >modified_after_read
  touch -a -d '2021-03-04 05:06:07.000000001' modified_after_read
  touch -m -d '2021-03-04 05:06:07.000000002' modified_after_read
  : >read_after_modified
  touch -d '2021-03-04 05:06:07.000000005' read_after_modified
  # Beyond 2038 and beyond 4 GiB: 64-bit times and sizes on the 32-bit target.
  touch -d '2040-06-01 00:00:00' after_2038
  truncate -s 5G sparse_5g
  # A name too long to query.
  long_name=$(printf 'n%.0s' $(seq 300))
  cd - >/dev/null || exit 1
}
