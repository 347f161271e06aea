"""Stand-ins for the programs a script under test runs: small executables of a test's own, put first on PATH."""
import os
import stat


def write_stand_in(folder, name, text):
    """Writes `text` as the executable `folder`/`name`; returns its path."""
    path = os.path.join(folder, name)
    with open(path, "w") as out:
        out.write(text)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)
    return path
