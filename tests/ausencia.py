"""What a test that needs an outside tool does when the tool is missing."""

import os
import sys


def falta(programa, pacote):
    """Skips the test (status 77, which ctest reports as skipped), naming the
    Debian package to install; under CI=true a missing tool is a failure."""
    print(f"{programa} not found: install the Debian package {pacote}")
    if os.environ.get("CI") == "true":
        print("CI=true: a missing package is a failure here.")
        sys.exit(1)
    sys.exit(77)
